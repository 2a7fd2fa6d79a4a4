#pragma once

#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>

class FlashRingOverlay;
class QVBoxLayout;
class QVariantAnimation;
class Scheduler;
class SettingsNavigator;
class TimerHandle;

// The scrolling right side of the settings window. It holds the selected
// tab's pane in a column at most 760 px wide (padded 24, 38 at the top),
// cross-fades a new pane in when the change is animated, and carries out
// the navigator's jumps: 0.18 s after a jump it scrolls, over 0.4 s, so the
// anchored control is centred, and it rings the highlighted control.
class SettingsDetailArea : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int columnWidth = 760;
    static constexpr int fadeMs = 140;

    SettingsDetailArea(SettingsNavigator& navigator, Scheduler& scheduler, QWidget* parent = nullptr);
    ~SettingsDetailArea() override;

    // Replaces the pane (the area takes ownership; the old one is deleted).
    void setPane(QWidget* pane, bool animated);
    QWidget* pane() const { return m_pane; }
    QWidget* column() const { return m_column; }
    FlashRingOverlay* ringOverlay() const { return m_overlay; }

    // The scroll position that centres the first visible widget carrying the
    // anchor, clamped to the scroll range; nullopt when none carries it.
    std::optional<int> scrollTargetFor(const QString& anchor);
    // Scrolls there, animated.
    void scrollToAnchor(const QString& anchor);
    bool isScrolling() const;

private:
    void onJump();

    SettingsNavigator& m_navigator;
    Scheduler& m_scheduler;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QPointer<QWidget> m_pane;
    FlashRingOverlay* m_overlay;
    QVariantAnimation* m_scroll;
    std::unique_ptr<TimerHandle> m_pendingScroll;
};
