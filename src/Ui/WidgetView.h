#pragma once

#include <QWidget>

// The contract every widget view of the desktop column and the notch panel
// follows:
//   - it is a QWidget built with the arguments of its own table row (the
//     palette, the notch flag, its model singletons, then its size numbers);
//   - it has a static test `bool hasContent(const AppState&, const
//     PreferencesStore&)` that is registered with WidgetViewFactory next to
//     the view, and the layout catalogue asks before the view is built;
//   - it keeps itself current from its models, and whenever what it draws
//     changes it emits a signal named contentChanged() (or calls
//     updateGeometry() when only its size changed, then emits it too).
// The column draws views off screen into a cached image, so update() alone
// never reaches the screen; contentChanged() is what makes the column render
// again. Deriving from WidgetView gives the signal; any QWidget that declares
// a signal with that name takes part the same way.
class WidgetView : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetView(QWidget* parent = nullptr);

Q_SIGNALS:
    void contentChanged();
};
