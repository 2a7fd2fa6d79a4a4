#pragma once

#include <QColor>
#include <QWidget>

// The numbers page: which kinds of web services can feed the wallpaper,
// and where to add them. Text only; it reads no connection.
class IntegrationsStep : public QWidget
{
    Q_OBJECT
public:
    IntegrationsStep(const QColor& accent, QWidget* parent = nullptr);
};
