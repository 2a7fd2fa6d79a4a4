#pragma once

#include "Features/Everyday/EverydayButton.h"
#include "Features/Everyday/StickyNoteCard.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QPointer>
#include <functional>
#include <memory>

class AppState;
class EverydaySettings;
class PreferencesStore;

// The sticky note on the desktop or in the notch: the stored note on its
// paper, in its hand. In the notch an edit button at the top-trailing corner
// opens the editor window; the desktop has no control.
class StickyNoteWidget : public WidgetView
{
    Q_OBJECT
public:
    StickyNoteWidget(const Palette& palette, bool inNotch, EverydaySettings& settings,
        std::function<void()> openEditor = {}, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    const StickyNoteCard& card() const { return *m_card; }
    EverydayButton* editButton() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Palette m_palette;
    bool m_inNotch;
    EverydaySettings& m_settings;
    std::unique_ptr<StickyNoteCard> m_card;
    QPointer<EverydayButton> m_edit;
};
