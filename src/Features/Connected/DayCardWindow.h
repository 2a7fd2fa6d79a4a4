#pragma once

#include "Features/Connected/DayCardData.h"
#include "Ui/Framing/FramingSettings.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Analytics;
class DayCardView;
class QCheckBox;
class QClipboard;
class QFileDialog;
class QPushButton;
class Scheduler;
class ShareService;
class TimerHandle;

// "Share my day": the card as a live preview, switches to leave out the
// apps block and the weather pill, and three ways to hand the picture over:
// Copy (image/png on the clipboard), Save… (a PNG file the user picks) and
// Share… (the desktop's chooser). Nothing leaves the computer otherwise.
//
// The file made for sharing lives in a folder of its own under the
// temporary folder and is removed once the chooser holds it, or when the
// window closes where the file manager was shown it instead.
class DayCardWindow : public QWidget
{
    Q_OBJECT
public:
    struct Services {
        Analytics& analytics;
        Scheduler& scheduler;
        std::function<FramingSettings()> framing;
        QClipboard* clipboard = nullptr; // null: no Copy
        ShareService* share = nullptr; // null: no Share…
    };

    explicit DayCardWindow(Services services, QWidget* parent = nullptr);
    ~DayCardWindow() override;

    // Shows a fresh snapshot with both switches on; the window keeps its
    // place while it stays open.
    void present(const DayCardData& data);

    const DayCardData& data() const { return m_data; }
    bool showApps() const;
    bool showWeather() const;
    void setShowApps(bool on);
    void setShowWeather(bool on);
    bool isWeatherToggleEnabled() const;
    bool isCopied() const { return m_copied; }

    void copy();
    // Opens the save dialog; writeTo() is what its confirmation runs.
    void save();
    bool writeTo(const QString& path);
    void share();
    // Files made for sharing that are still on disk.
    QStringList pendingShareFiles() const { return m_pendingFiles; }

Q_SIGNALS:
    void saved(const QString& path);
    void shared();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<QByteArray> png() const;
    void updatePreview();
    void removePendingFiles();

    Services m_services;
    DayCardData m_data;
    bool m_copied = false;
    std::unique_ptr<TimerHandle> m_copiedReset;
    QString m_shareFolder;
    QStringList m_pendingFiles;

    DayCardView* m_preview = nullptr;
    QCheckBox* m_apps = nullptr;
    QCheckBox* m_weather = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_share = nullptr;
    QFileDialog* m_dialog = nullptr;
};
