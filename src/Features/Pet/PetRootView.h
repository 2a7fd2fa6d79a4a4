#pragma once

#include <QWidget>

class PreferencesStore;

// The content of one pet window. The pet itself is drawn here; while it is
// switched off the view stays fully transparent, so the window costs nothing
// to show.
class PetRootView : public QWidget
{
    Q_OBJECT
public:
    explicit PetRootView(PreferencesStore& prefs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreferencesStore& m_prefs;
};
