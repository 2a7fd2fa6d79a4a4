#pragma once

#include <QColor>
#include <QWidget>

class IconTile;
class SettingsText;

// One row of a settings card: a 26 px tile (when there is a symbol), the
// title with an optional detail line under it, and a trailing control at the
// row's end.
class SettingsRow : public QWidget
{
    Q_OBJECT
public:
    // An empty symbol shows no tile (and leaves no room for one); an empty
    // detail shows no second line. The row takes ownership of trailing.
    SettingsRow(const QString& symbol, const QColor& color, const QString& title, const QString& detail,
        QWidget* trailing, QWidget* parent = nullptr);

    QString title() const;
    QString detail() const;
    IconTile* tile() const { return m_tile; }
    QWidget* trailing() const { return m_trailing; }
    SettingsText* titleLabel() const { return m_title; }
    SettingsText* detailLabel() const { return m_detail; }

private:
    IconTile* m_tile = nullptr;
    SettingsText* m_title;
    SettingsText* m_detail = nullptr;
    QWidget* m_trailing;
};
