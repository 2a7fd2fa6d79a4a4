#pragma once

#include "Features/CustomWallpapers/WallpaperPaneServices.h"

#include <QWidget>
#include <optional>

struct CustomWallpaper;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;
class SettingsText;

// The card of the Wallpaper pane where the user makes and manages wallpapers
// of their own: a prompt builder that hands a description to an AI chat
// (and copies the prompt), and the library grid: an add tile (file picker or
// a dropped file) and one card per imported wallpaper. Clicking a card makes
// it the background; its menu switches animation, shows the file in the
// file manager or removes it.
class CustomWallpapersSection : public QWidget
{
    Q_OBJECT
public:
    static const QStringList& ideas();

    explicit CustomWallpapersSection(const WallpaperPaneServices& services, QWidget* parent = nullptr);

    QString idea() const;
    void setIdea(const QString& idea);
    // The message of the last failed import; empty when none.
    QString error() const { return m_error.value_or(QString()); }
    // What the orange line under the grid says: that error, or else why
    // the library's last change is not saved yet.
    QString message() const;
    bool isCopied() const { return m_copied; }

    // Imports one file and, on success, makes it the background.
    void add(const QString& path);
    void pickFile();
    void copyPrompt();
    void choose(const CustomWallpaper& wallpaper);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildLibrary();
    void showMenu(const CustomWallpaper& wallpaper, const QPoint& global);
    void updateCopied();
    void updateMessage();

    WallpaperPaneServices m_services;
    QPlainTextEdit* m_idea;
    QPushButton* m_copy;
    QGridLayout* m_grid;
    SettingsText* m_errorLabel;
    std::optional<QString> m_error;
    bool m_copied = false;
};
