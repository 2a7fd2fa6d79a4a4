#pragma once

#include <QWidget>

class QLabel;
class SymbolView;

// A small symbol in the accent beside a sentence that wraps as it needs.
class OnboardingTip : public QWidget
{
    Q_OBJECT
public:
    OnboardingTip(const QString& symbol, const QString& text, const QColor& accent, QWidget* parent = nullptr);

    QString text() const;

private:
    SymbolView* m_symbol;
    QLabel* m_text;
};
