#pragma once

#include <QAbstractButton>

// A selectable line of a selection card: a radio or check mark (in the
// accent colour when ticked), a label and an optional detail. The whole row
// takes clicks.
class ChoiceRow : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Mark { radio, check };

    ChoiceRow(Mark mark, const QString& label, const QString& detail, QWidget* parent = nullptr);

    bool isTicked() const { return m_ticked; }
    void setTicked(bool ticked);
    QString label() const { return text(); }
    QString detail() const { return m_detail; }
    void setDetail(const QString& detail);
    // The symbol drawn now.
    QString markSymbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mark m_mark;
    QString m_detail;
    bool m_ticked = false;
};
