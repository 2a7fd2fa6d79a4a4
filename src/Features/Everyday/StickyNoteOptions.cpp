#include "Features/Everyday/StickyNoteOptions.h"

#include "Features/Everyday/StickyNoteControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StickyNoteOptions::StickyNoteOptions(EverydaySettings& settings, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("Sticky note"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch();
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    header->addWidget(new StickyNoteControls::Counter(settings, caption, this));
    column->addLayout(header);

    auto* editor = new StickyNoteControls::NoteEditor(settings, this);
    editor->setFixedHeight(110);
    column->addWidget(editor);

    const auto row = [this, column](const QString& label, QWidget* control) {
        auto* layout = new QHBoxLayout;
        auto* name = new QLabel(label, this);
        name->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(name);
        layout->addStretch();
        layout->addWidget(control);
        column->addLayout(layout);
    };
    row(tr("Paper"), StickyNoteControls::paperRow(settings, 20, 10, this));
    row(tr("Writing"), StickyNoteControls::handPicker(settings, this));
}
