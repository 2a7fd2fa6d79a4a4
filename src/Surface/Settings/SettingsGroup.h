#pragma once

#include <QWidget>

class SettingsCard;
class SettingsText;
class QVBoxLayout;

// A titled card of rows: an optional caption above, the card, and an
// optional footer below that wraps onto as many lines as it needs.
class SettingsGroup : public QWidget
{
    Q_OBJECT
public:
    // An empty title or footer shows none.
    SettingsGroup(const QString& title, const QString& footer, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    QVBoxLayout* contentLayout() const;
    SettingsCard* card() const { return m_card; }

    QString title() const;
    QString footer() const;
    void setFooter(const QString& footer);

private:
    SettingsText* m_title = nullptr;
    SettingsCard* m_card;
    SettingsText* m_footer = nullptr;
};
