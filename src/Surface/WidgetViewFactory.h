#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/Registration.h"
#include "Core/WidgetSurface.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewContext.h"
#include "Ui/Layouts/WidgetFlow.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <vector>

class QWidget;

// The dispatcher: one mapping from every widget kind to the view that shows
// it, for the desktop column and the notch panel alike. Each subsystem
// registers its views through its FeatureModule; the dispatcher itself knows none of
// them. Each view comes with its kind's content test (WidgetContentTests). A
// kind without a registered view shows nothing, and without a test it has no
// content, so the catalogue never lays out an empty frame for it.
//
//     factory.registerView<WaterWidget>(WidgetKind::water,
//         [](const WidgetViewContext& c) { return new WaterWidget(c.palette, c.inNotch, ...); });
//
// Main thread only.
class WidgetViewFactory : public QObject
{
    Q_OBJECT
public:
    using Creator = std::function<QWidget*(const WidgetViewContext&)>;
    using ContentTest = WidgetContentTests::Test;
    // One summary card for one statistics item of an integration kind.
    using CardCreator = std::function<QWidget*(const SimpleIntegrationStats&, WidgetKind, const WidgetViewContext&)>;

    // The content tests given with the views go into contentTests.
    explicit WidgetViewFactory(WidgetContentTests& contentTests, QObject* parent = nullptr);

    // Replaces the kind's view. A test given with it becomes the kind's
    // content test; without one, a test registered before is kept. The
    // handle takes the view (and the test given) out again, unless another
    // registration has replaced it since.
    Registration registerKind(WidgetKind kind, Creator creator, ContentTest test = {});
    // Registers a view type together with its static hasContent test.
    template <typename View> Registration registerView(WidgetKind kind, Creator creator)
    {
        return registerKind(kind, std::move(creator), &View::hasContent);
    }
    void unregisterKind(WidgetKind kind);

    bool hasView(WidgetKind kind) const;
    // The kind's view, parentless; null for a kind without one.
    QWidget* create(WidgetKind kind, const WidgetViewContext& context) const;

    // The catalogue's answer, and false for a kind without a view.
    bool hasContent(WidgetKind kind, const AppState& state, const PreferencesStore& prefs) const;
    // The catalogue's kinds for a surface, without the kinds that have no view.
    std::vector<WidgetKind> orderedKinds(
        const AppState& state, const PreferencesStore& prefs, WidgetSurface surface) const;

    // Integration summary cards: which statistics each card kind shows, and
    // how one card is built. Without them card kinds show nothing.
    // The handle clears both, unless they have been set again since.
    Registration setIntegrationCards(WidgetFlow::CardStats stats, CardCreator creator);
    QList<SimpleIntegrationStats> cardStats(WidgetKind kind) const;
    bool hasIntegrationCards() const { return static_cast<bool>(m_cardCreator); }
    QWidget* createCard(const SimpleIntegrationStats& stats, WidgetKind kind, const WidgetViewContext& context) const;

    WidgetContentTests& contentTests() const { return m_contentTests; }

Q_SIGNALS:
    // A view or card provider was added, replaced or removed.
    void registrationsChanged();

private:
    WidgetContentTests& m_contentTests;
    struct Entry {
        Creator creator;
        // Which registration put it there, so that an older handle leaves
        // a newer view alone.
        quint64 serial = 0;
    };
    QHash<WidgetKind, Entry> m_creators;
    WidgetFlow::CardStats m_cardStats;
    CardCreator m_cardCreator;
    quint64 m_cardSerial = 0;
    quint64 m_lastSerial = 0;
};
