#pragma once

#include <QWidget>

class SettingsText;

// The title block every settings pane starts with: a 20 px semibold title
// over a light, secondary subtitle, with a little room below.
class PaneHeader : public QWidget
{
    Q_OBJECT
public:
    PaneHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    // A page whose title is being typed elsewhere follows it.
    void setTitle(const QString& title);
    QString subtitle() const;

private:
    SettingsText* m_title;
    SettingsText* m_subtitle;
};
