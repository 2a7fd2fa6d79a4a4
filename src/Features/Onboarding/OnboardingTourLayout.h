#pragma once

#include <QWidget>

class QLabel;

// The frame of the feature pages: a picture on top, the title and a short
// text that wraps as it needs, and the page's controls underneath, all
// centred in the height the page gets.
class OnboardingTourLayout : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of visual and extra.
    OnboardingTourLayout(
        const QString& title, const QString& text, QWidget* visual, QWidget* extra, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text;
};
