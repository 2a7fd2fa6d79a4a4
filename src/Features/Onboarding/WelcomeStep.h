#pragma once

#include <QColor>
#include <QWidget>

// The first screen of the wizard and of the tour: the logo in a glow of the
// accent, the greeting, three feature pills and what stays private.
class WelcomeStep : public QWidget
{
    Q_OBJECT
public:
    WelcomeStep(bool tourOnly, const QColor& accent, QWidget* parent = nullptr);
};
