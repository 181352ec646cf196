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
class QStackedLayout;

namespace gatecanvas {

struct EditorToolBar;
class LogicScene;
class CanvasView;
class TabBar;

// A tool bar, a strip of tabs and one canvas per logic scheme. Towards the host it speaks in whole
// Logic objects: one LogicData per tab, named by the tab's title.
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
    // The script of all pages. When a page fails, its message is shown once, *ok is false and the
    // text is empty: a host must not store or send it.
    QString logicScript(bool *ok = nullptr);

    // Asks for a file and prints every page's view to it, a PDF page each; a failure is shown.
    void exportViewPdf();
    bool exportViewPdf(const QString &fileName, QString *error = nullptr);

    int pageCount() const { return scenes.size(); }
    QStringList pageTitles() const;
    int currentPage() const;
    QGraphicsView *canvas(int page) const;
    TabBar *tabStrip() const { return tabBar; }
    // The text shown in place of a canvas while there is no page.
    QString noPageHintText() const;
    bool showsNoPageHint() const;
    LogicScene *pageScene(int page) const { return scenes.value(page); }

signals:
    void saveRequested();
    void loadRequested();
    void exportRequested();
    void reloadRequested();
    void exportScriptRequested();
    void clearSignalScriptIds();

public slots:
    void loadLogic(gatecanvas::Logic &logic);
    void addTab();
    void setCurrentTab(int index);
    void closeTab(int index);
    void clearLogic();

protected:
    void changeEvent(QEvent *event) override;

private:
    QVector<LogicScene *> scenes;
    TabBar *tabBar = nullptr;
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
