#pragma once

#include <QWidget>

class EverydaySettings;

// The sticky note's options under its row in the settings window: the note
// with its counter, the paper swatches and the hand.
class StickyNoteOptions : public QWidget
{
    Q_OBJECT
public:
    explicit StickyNoteOptions(EverydaySettings& settings, QWidget* parent = nullptr);
};
