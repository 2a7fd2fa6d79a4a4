#pragma once

#include <QWidget>

class QLineEdit;
class SymbolButton;
class SymbolView;

// A search box of the settings window: a magnifying glass, a borderless text
// field and, while there is text (spaces count), a clear button. Return
// submits; Escape empties the text and keeps the focus.
class SettingsSearchField : public QWidget
{
    Q_OBJECT
public:
    struct Look {
        double radius = 7;
        double fill = 0.07;
        // An accent line inside the edge while the field has focus.
        bool focusRing = true;
        int horizontalPadding = 8;
        double fontSize = 13;
    };

    SettingsSearchField(const QString& placeholder, const Look& look, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* edit() const { return m_edit; }
    SymbolButton* clearButton() const { return m_clear; }
    void focusField();

Q_SIGNALS:
    void textChanged(const QString& text);
    void submitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    SymbolView* m_glass;
    QLineEdit* m_edit;
    SymbolButton* m_clear;
};
