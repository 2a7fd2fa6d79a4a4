#pragma once

#include <QWidget>

class ClipboardStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The clipboard history's options: the on/off switch, how many entries to
// keep, the count of saved entries with a button that clears them after a
// confirmation, why the history is not on disk while it cannot be written,
// and a privacy note.
class ClipboardOptions : public QWidget
{
    Q_OBJECT
public:
    // The clear button asks before anything is deleted.
    explicit ClipboardOptions(ClipboardStore& store, QWidget* parent = nullptr);

    QCheckBox* enabledSwitch() const { return m_enabled; }
    QComboBox* limitPicker() const { return m_limit; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* clearButton() const { return m_clear; }
    QLabel* problemLabel() const { return m_problem; }

    // Tests answer the confirmation themselves.
    void setConfirm(std::function<bool()> confirm) { m_confirm = std::move(confirm); }

private:
    void refresh();

    ClipboardStore& m_store;
    QCheckBox* m_enabled = nullptr;
    QComboBox* m_limit = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_problem = nullptr;
    std::function<bool()> m_confirm;
};
