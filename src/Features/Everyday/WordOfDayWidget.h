#pragma once

#include "Features/Everyday/EverydayButton.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QPointer>

class AppState;
class PreferencesStore;
struct WordOfDay;

// One English word a day from the built-in list: the word, its part of
// speech, its pronunciation and its meaning. In the notch panel a "Look it
// up" button opens the word in the desktop's dictionary.
class WordOfDayWidget : public WidgetView
{
    Q_OBJECT
public:
    WordOfDayWidget(const Palette& palette, bool inNotch, AppState& state, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&);

    // "dict://" and the word, percent-encoded; empty when it makes no URL.
    static QString lookupAddress(const QString& word);

    QStringList shownTexts() const;
    EverydayButton* lookupButton() const { return m_lookup; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    double render(QPainter* painter, QStringList* texts) const;

    Palette m_palette;
    bool m_inNotch;
    AppState& m_state;
    QPointer<EverydayButton> m_lookup;
    QString m_word;
    int m_height = 0;
};
