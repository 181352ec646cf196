// The tabbed logic editor widget: what a host program uses of the gatecanvas library.
//
// The data classes come in gatecanvas's own namespace whatever the including file is built for, so
// that one file of a host can include this header and the one-page editor's side by side.
#pragma push_macro("GATECANVAS_TABBED")
#undef GATECANVAS_TABBED
#define GATECANVAS_TABBED 1
#include "data/logic.h"

#if !defined(GATECANVAS_LOGICVIEW_H)
#define GATECANVAS_LOGICVIEW_H

#include <QMap>
#include <QScopedPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QGraphicsView;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace gatecanvas {

struct EditorToolBar;
class LogicScene;
class CanvasView;
class TabBar;

// A tool bar, a strip of tabs and one canvas per logic scheme. Towards the host it speaks in whole
// Logic objects: one LogicData per tab, named by the tab's title. A loaded page gets its scene and
// canvas when it is first shown (or asked for), so that opening a logic costs what its pages hold, not
// what their number does; until then its records stand for it.
class GATECANVAS_EXPORT LogicView : public QWidget
{
    Q_OBJECT
public:
    explicit LogicView(QWidget *parent = nullptr);
    ~LogicView() override;

    void setInputSignals(const QStringList &names, const QStringList &texts);
    void setOutputSignals(const QStringList &names, const QStringList &texts);
    void setAnalogSignals(const QStringList &names, const QStringList &texts);
    void setSignalValues(const QMap<QString, bool> &values);

    // The signals every page uses, page after page (a signal of two pages is listed twice).
    QStringList usedSignals() const;
    gatecanvas::Logic logicData();
    // Shows a logic from outside (a file, a host). One past the editor's limits (a setting that no
    // dialog takes, a note or a wire too long, more pages than the file format holds) is refused with
    // the reason in *error and the pages stay. What it cannot show (elements of an unknown kind,
    // wires that lead to no pin) is left out and named in *leftOut, or *leftOut is empty.
    bool loadLogic(gatecanvas::Logic &logic, QString *error, QString *leftOut = nullptr);
    // The same, the logic taken (a caller that needs it no more): a page's records are freed as its
    // scene is made. A refused logic is left as it was.
    bool loadLogic(gatecanvas::Logic &&logic, QString *error, QString *leftOut = nullptr);
    // The script of all pages. When a page fails, its message is shown once, *ok is false and the
    // text is empty: a host must not store or send it.
    QString logicScript(bool *ok = nullptr);

    // Asks for a file and prints every page's view to it, a PDF page each; a failure is shown.
    void exportViewPdf();
    bool exportViewPdf(const QString &fileName, QString *error = nullptr);

    int pageCount() const { return tabPages.size(); }
    // How many pages have their scene yet.
    int builtPages() const;
    QStringList pageTitles() const;
    int currentPage() const;
    // The page's canvas and scene, made now when the page has none yet.
    QGraphicsView *canvas(int page);
    TabBar *tabStrip() const { return tabBar; }
    // The text shown in place of a canvas while there is no page.
    QString noPageHintText() const;
    bool showsNoPageHint() const;
    LogicScene *pageScene(int page);

signals:
    void saveRequested();
    void loadRequested();
    void exportRequested();
    void reloadRequested();
    void exportScriptRequested();
    void clearSignalScriptIds();

public slots:
    // As the overload, a refusal or what was left out shown in a message box.
    void loadLogic(gatecanvas::Logic &logic);
    void addTab();
    void setCurrentTab(int index);
    void closeTab(int index);
    void clearLogic();

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Page
    {
        LogicScene *scene = nullptr;
        CanvasView *view = nullptr;
        // A loaded page's records until its scene is made from them.
        QVector<gatecanvas::LogicGateData> records;
        bool loaded = false;
    };
    LogicScene *newScene();
    LogicScene *ensureScene(int index);
    void fill(Page &page);
    CanvasView *ensureView(int index);
    // Whether a scene made for the while keeps the wires' numbers of an earlier script.
    enum class StoredScriptNumbers { Kept, Dropped };
    // Runs `work` on the page's scene, or, for a page not yet made, on a scene made for the while.
    template<typename Work>
    void withScene(int index, Work work, StoredScriptNumbers numbers = StoredScriptNumbers::Kept);
    static void holdWireNumbers(const QVector<gatecanvas::LogicGateData> &records);

    QVector<Page> tabPages;
    // The page whose canvas shows, or -1.
    int shownPage = -1;
    // The records of the pages a load is adding, taken by addTab() in order.
    QVector<QVector<gatecanvas::LogicGateData>> incoming;
    TabBar *tabBar = nullptr;
    // Holds the strip: at most stripRows rows of tabs show, the others scroll, so that a logic of
    // many pages keeps the window as high as it was.
    static constexpr int stripRows = 5;
    QScrollArea *stripArea = nullptr;
    QStackedLayout *pages = nullptr;
    // Stands where the canvas would be while there is no page.
    QLabel *noPageHint = nullptr;
    void updateNoPageHint();
    QScopedPointer<EditorToolBar> tools;
};

} // namespace gatecanvas

#endif

#pragma pop_macro("GATECANVAS_TABBED")
// Back to the namespace and export macro of the library the including file belongs to.
#include "gatecanvas_global.h"
