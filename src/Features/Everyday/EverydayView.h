#pragma once

#include "Features/Everyday/EverydayButton.h"
#include "Ui/DrawnContentView.h"
#include "Ui/Palette.h"

#include <QPointer>
#include <functional>

class Coalescer;
class EverydayPermissionHint;
class EverydayStore;

// What the everyday widgets share over DrawnContentView: a column of fixed
// width whose height follows the content, laid out again when a model
// changes but drawn again (and announced to the column) only when what it
// shows did change, since most minutes change nothing on show. Also the
// notch panel's buttons for missing calendar or contacts access.
class EverydayView : public DrawnContentView
{
    Q_OBJECT
public:
    // What is on show, laid out from the models as they are now: the words in
    // drawing order and whatever else tells two pictures apart (a colour, a
    // bar's length).
    QStringList shownTexts() const;

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A subclass refreshes once it is built, when its layout can run.
    EverydayView(const Palette& palette, bool inNotch, QWidget* parent);

    const Palette& palette() const { return m_palette; }
    bool inNotch() const { return m_inNotch; }

    // Lays out afresh and, when something on show changed, draws again.
    void refresh();
    // Refreshes at the next turn of the event loop, once however many models
    // changed in between: on a model's signal, or when asked.
    template <typename Sender, typename Signal> void refreshOn(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, [this] { scheduleRefresh(); });
    }
    void scheduleRefresh();

    // The drawing as wide as asked and as tall as its content, in whole
    // points rounded up.
    static Drawing finished(Drawing& drawing, int width, double bottom);

    // Brings child buttons in line with the models before a layout; true when
    // one came or went, which counts as a change on show.
    virtual bool updateButtons() { return false; }
    // What the picture shows that no word says (which way a disc is lit),
    // compared like the words.
    virtual QString unspokenState() const { return QString(); }

    // The notch's buttons for missing access: "Allow access" runs request,
    // the other opens the permission's settings page through the store. At
    // most one of the two is wanted at a time; true when one came or went.
    bool showAccessButtons(bool wantsAccess, bool wantsSettings, const std::function<void()>& request,
        const EverydayPermissionHint& hint, const EverydayStore& store);
    EverydayButton* requestButton() const { return m_requestButton; }
    EverydayButton* openSettingsButton() const { return m_settingsButton; }

private:
    Palette m_palette;
    bool m_inNotch;
    Coalescer* m_refresh;
    QPointer<EverydayButton> m_requestButton;
    QPointer<EverydayButton> m_settingsButton;
    QSize m_shownSize {-1, -1};
    QStringList m_shown;
    QString m_unspoken;
};
