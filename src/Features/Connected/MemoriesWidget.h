#pragma once

#include "Features/Connected/PhotoMemory.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <optional>

class Coalescer;
class MemoriesStore;
class PreferencesStore;

// The day's photo memory: a rounded photo card under a "Memories" label,
// with its caption, a heart for favourites and the place; or, where access
// to the photos was refused, a short hint.
class MemoriesWidget : public WidgetView
{
    Q_OBJECT
public:
    MemoriesWidget(const Palette& palette, bool inNotch, const MemoriesStore& store, QWidget* parent = nullptr);

    // A memory, or the hint while access is refused and the kind is placed.
    static bool hasContent(const MemoriesStore& store, const PreferencesStore& prefs);

    bool showsHint() const;
    QSize cardSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();

    Palette m_palette;
    bool m_inNotch;
    const MemoriesStore& m_store;
    Coalescer* m_reload = nullptr;
    std::optional<PhotoMemory> m_memory;
    bool m_denied = false;
};
