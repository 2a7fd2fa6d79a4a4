#pragma once

#include "Features/Everyday/BirthdayEntry.h"
#include "Features/Everyday/EverydayView.h"

class AppState;
class EverydayStore;
class PreferencesStore;

// The coming birthdays of the next 30 days from the contacts: today's on a
// highlighted card with a gift, the others with initials and when-badges;
// or a line that says why there is none (loading, none, unreadable,
// access missing).
class BirthdaysWidget : public EverydayView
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

    EverydayButton* accessButton() const { return requestButton(); }

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;
    bool updateButtons() override;

private:
    QList<BirthdayEntry> visible() const;
    // One row of the list at y; its height.
    double drawRow(Drawing& drawing, const BirthdayEntry& entry, double y) const;

    AppState& m_state;
    EverydayStore& m_store;
    int m_maxRows;
};
