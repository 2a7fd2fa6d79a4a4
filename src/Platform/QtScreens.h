#pragma once

#include "Platform/Screens.h"

class Coalescer;

// Screens as Qt reports them: identifiers from the output names and insets
// from each screen's available geometry. The base of the X11 screens, which
// replace the identifiers and insets with better ones.
class QtScreens : public Screens
{
    Q_OBJECT
public:
    explicit QtScreens(QObject* parent = nullptr);
    ~QtScreens() override;

    QList<ScreenInfo> screens() const override;

protected:
    // Builds the list afresh; subclasses refine identifiers and insets.
    virtual QList<ScreenInfo> build() const;
    // The list must be rebuilt: the screens themselves changed.
    void screensInvalidated();
    // Only the insets may have changed.
    void workAreaInvalidated();
    // Takes the present insets as the ones receivers know; a subclass calls
    // it at the end of its constructor, once build() is its own.
    void adoptCurrentInsets();

private:
    void watch(QScreen* screen);
    void announceScreens();
    void recheckWorkArea();
    QList<QMargins> currentInsets() const;

    mutable QList<ScreenInfo> m_cache;
    mutable bool m_dirty = true;
    // The insets as of the last signal, so a work area rewritten with the
    // same values signals nothing.
    QList<QMargins> m_announcedInsets;
    Coalescer* m_screensSignal;
    Coalescer* m_workAreaCheck;
};
