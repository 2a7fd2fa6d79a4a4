#pragma once

#include "Models/HTTPHeaderEntry.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;
class SymbolButton;

// The request headers of a custom endpoint, one row each: the name, the
// value in a masked field (they are mostly keys), and a remove button; "Add
// header" appends an empty row. Entries keep their identity and are handed
// back exactly as typed, in row order.
class HTTPHeadersEditor : public QWidget
{
    Q_OBJECT
public:
    explicit HTTPHeadersEditor(const QList<HTTPHeaderEntry>& headers, QWidget* parent = nullptr);

    QList<HTTPHeaderEntry> headers() const;
    // Replaces every row (a cURL import that found headers).
    void setHeaders(const QList<HTTPHeaderEntry>& headers);
    void addHeader();
    void removeHeader(const QUuid& id);

    int rowCount() const { return int(m_rows.size()); }
    QLineEdit* nameField(int row) const { return m_rows.at(row).name; }
    QLineEdit* valueField(int row) const { return m_rows.at(row).value; }
    SymbolButton* removeButton(int row) const { return m_rows.at(row).remove; }

private:
    struct Row {
        QUuid id;
        QWidget* widget = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* value = nullptr;
        SymbolButton* remove = nullptr;
    };

    void appendRow(const HTTPHeaderEntry& entry);

    QVBoxLayout* m_rowsLayout = nullptr;
    QList<Row> m_rows;
};
