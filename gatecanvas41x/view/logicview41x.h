// The one-page logic editor widget: what a host program uses of this library.
#include "gatecanvas_global.h"

#if !defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_LOGICVIEW41X_H)
#define GATECANVAS41X_LOGICVIEW41X_H

#include "data/logic.h"

#include <QMap>
#include <QPointF>
#include <QScopedPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QGraphicsView;

namespace gatecanvas41x {

struct EditorToolBar;
class LogicScene;
class CanvasView;

// A tool bar over a canvas showing one diagram page. The host gives it the relay's signal lists
// and live values, takes the diagram as a Logic, a logic script and a details text, rebuilds it
// from either, and answers the five request signals; the widget's own file work is the PDF print.
class GATECANVAS_EXPORT LogicView41x : public QWidget
{
    Q_OBJECT
public:
    explicit LogicView41x(QWidget *parent = nullptr);
    ~LogicView41x() override;

    void setInputSignals(const QStringList &names, const QStringList &texts);
    void setOutputSignals(const QStringList &names, const QStringList &texts);
    void setAnalogSignals(const QStringList &names, const QStringList &texts);
    void setSignalValues(const QMap<QString, int> &values);

    // The signals the diagram uses, then the 48 delay and counter parameter names.
    QStringList usedSignals() const;
    // The diagram as one page named "Default".
    gatecanvas41x::Logic logicData();
    // The logic script. After a failed test the message is shown, *ok is false and the text is
    // empty: a host must not store or send it.
    QString logicScript(bool *ok = nullptr);
    QString logicDetails() const;
    // Shows a logic from outside (a file, a host). One the editor cannot take whole is refused with
    // the reason in *error and the diagram stays: more than its one page, a setting that no dialog
    // takes, a note or a wire past its limit. What it cannot show (elements of an unknown kind, wires
    // that lead to no pin) is left out and named in *leftOut, or *leftOut is empty.
    bool loadLogic(gatecanvas41x::Logic &logic, QString *error, QString *leftOut = nullptr);
    // The same, the logic taken (a caller that needs it no more): what it holds is freed as the diagram
    // is made. A refused logic is left as it was.
    bool loadLogic(gatecanvas41x::Logic &&logic, QString *error, QString *leftOut = nullptr);
    // Rebuilds the diagram from a script and a details text. The script may be a whole logic.txt:
    // its "#Logic script:" section is read. A line that cannot be read refuses the import with
    // "Logic script line N: ..." in *error and leaves the diagram as it was, as does a diagram that
    // loadLogic() would refuse.
    bool generateLogicFromFiles(const QString &logic_contents, const QString &logic_details, QString *error);

    // Asks for a file and prints the visible part of the canvas to it; a failure is shown.
    void exportViewPdf();
    bool exportViewPdf(const QString &fileName, QString *error = nullptr);

    // How long after an import the diagram moves right of the scene origin (100 ms).
    void setImportShiftDelay(int milliseconds);
    bool isImportShiftPending() const;

    QGraphicsView *canvas() const;
    LogicScene *logicScene() const { return scene; }

public slots:
    // As the overload, a refusal or what was left out shown in a message box.
    void loadLogic(gatecanvas41x::Logic &logic);
    void clearLogic();
    // As the overload, the failure shown in a message box.
    void generateLogicFromFiles(QString logic_contents, QString logic_details);

signals:
    void saveRequested();
    void loadRequested();
    void exportRequested();
    void reloadRequested();
    void exportScriptRequested();
    void clearSignalScriptIds();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyImportShift();
    // Shows the first page of a logic that loadLogic() took, the logic taken.
    void showLogic(gatecanvas41x::Logic &logic);

    LogicScene *scene = nullptr;
    CanvasView *view = nullptr;
    QScopedPointer<EditorToolBar> tools;
    // The move of the last import, cancelled by the next import.
    QTimer importShift;
    QPointF importOffset;
};

} // namespace gatecanvas41x

#endif
