#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11FrontmostApp.h"
#include "X11TestSupport.h"

#include <QWidget>

using namespace X11TestSupport;

namespace {

class FrontmostAppX11Test : public X11DesktopTest
{
};

} // namespace

// The desktop's own windows (an icons program's desktop window, a panel)
// are where the user clicks between apps, not an app they spent time in.
TEST_F(FrontmostAppX11Test, TheDesktopAndItsPanelsAreNoApp)
{
    X11Connection* x11 = X11Connection::shared();
    ASSERT_NE(x11, nullptr);
    X11FrontmostApp frontmost(*x11);
    struct Case {
        const char* type; // null: none set, as most app windows
        bool anApp;
    };
    const Case cases[] = {
        {nullptr, true},
        {"_NET_WM_WINDOW_TYPE_NORMAL", true},
        {"_NET_WM_WINDOW_TYPE_DIALOG", true},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", false},
        {"_NET_WM_WINDOW_TYPE_DOCK", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "no type");
        QWidget window;
        window.setGeometry(200, 200, 120, 80);
        window.show();
        const WId id = window.winId();
        // On the server before another connection names it.
        ASSERT_TRUE(waitFor([&] { return isManaged(id); }));
        if (c.type)
            x11->setAtoms(id, "_NET_WM_WINDOW_TYPE", {x11->atom(c.type)});
        x11->flush();
        const std::optional<RunningApp> app = frontmost.resolve(id);
        EXPECT_EQ(app.has_value(), c.anApp);
        if (app) {
            EXPECT_FALSE(app->bundleID.isEmpty()) << "named by its class";
        }
    }
}
