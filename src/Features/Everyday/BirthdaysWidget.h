#pragma once

#include "Features/Everyday/BirthdayEntry.h"
#include "Features/Everyday/EverydayButton.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QPointer>

class AppState;
class Coalescer;
class EverydayStore;
class PreferencesStore;

// The coming birthdays of the next 30 days from the contacts: today's on a
// highlighted card with a gift, the others with initials and when-badges;
// or a line that says why there is none (loading, none, unreadable,
// access missing).
class BirthdaysWidget : public WidgetView
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 5;

    BirthdaysWidget(const Palette& palette, bool inNotch, AppState& state, EverydayStore& store, int maxRows = kMaxRows,
        QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    // "AL" for "ada lovelace", "?" for a name without letters.
    static QString initials(const QString& name);
    static QString subtitle(const BirthdayEntry& entry);

    QStringList shownTexts() const;
    EverydayButton* accessButton() const { return m_accessButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    double render(QPainter* painter, QStringList* texts) const;
    QList<BirthdayEntry> visible() const;

    Palette m_palette;
    bool m_inNotch;
    AppState& m_state;
    EverydayStore& m_store;
    int m_maxRows;
    Coalescer* m_refresh;
    QPointer<EverydayButton> m_accessButton;
    QPointer<EverydayButton> m_settingsButton;
    int m_height = -1;
    QStringList m_shown;
};
