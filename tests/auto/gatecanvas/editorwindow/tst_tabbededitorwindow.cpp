// The tabbed stand-alone window: loading a .kxl refuses damaged or newer files and keeps the tabs.
#include "diagram.h"
#include "scenehelpers.h"
#include "screenshot.h"

#include "host/mainwindow.h"
#include "view/tabbar.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gatecanvas;
using namespace diagram;

namespace {

void write(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class tst_TabbedEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void saveAndLoad();
    void refusedFiles_data();
    void refusedFiles();
};

void tst_TabbedEditorWindow::saveAndLoad()
{
    QTemporaryDir dir;
    MainWindow window;
    for (int i = 0; i < 3; ++i)
        window.editorWidget()->tabStrip()->newTab();
    const QString file = dir.filePath(QStringLiteral("tabs.kxl"));
    QString error;
    QVERIFY2(window.saveLogic(file, &error), qPrintable(error));
    window.editorWidget()->clearLogic();
    QVERIFY2(window.loadLogic(file, &error), qPrintable(error));
    QCOMPARE(window.editorWidget()->pageTitles(), QStringList({"Logic 1", "Logic 2", "Logic 3"}));

    // A page laid out by the user comes back as it stood.
    LogicData page;
    page.setSchemeName(QStringLiteral("Laid out"));
    page.setData({input("LI_1", 1, QPointF(36, 600)), gate(Gate::Not, {1}, 2, QPointF(240, 12)),
        output("LO_1", 2, QPointF(1500, 960)), note(QStringLiteral("here"), QPointF(720, 48))});
    Logic laidOut;
    laidOut.addLogicData(page);
    window.editorWidget()->loadLogic(laidOut);
    const auto before = window.editorWidget()->logicData().dataVector().first().gateDataVector();
    QVERIFY2(window.saveLogic(file, &error), qPrintable(error));
    MainWindow other;
    QVERIFY2(other.loadLogic(file, &error), qPrintable(error));
    const auto after = other.editorWidget()->logicData().dataVector().first().gateDataVector();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).type(), before.at(i).type());
        QCOMPARE(after.at(i).pos(), before.at(i).pos());
    }
    QCOMPARE(after.at(0).pos(), QPointF(36, 600));
    QVERIFY(!window.saveLogic(dir.filePath(QStringLiteral("missing/tabs.kxl")), &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/tabs.kxl"))));
}

void tst_TabbedEditorWindow::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    LogicData page;
    page.setSchemeName(QStringLiteral("New"));
    Logic logic;
    logic.addLogicData(page);
    QByteArray newer = bytesOf(logic);
    newer[3] = 3;
    QTest::newRow("newer version") << newer << "was written by a newer version (3)";
    QTest::newRow("cut short") << bytesOf(logic).left(12) << "is damaged";
    QTest::newRow("empty file") << QByteArray() << "is damaged";
}

void tst_TabbedEditorWindow::refusedFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QTemporaryDir dir;
    MainWindow window;
    window.editorWidget()->tabStrip()->newTab();
    window.editorWidget()->tabStrip()->newTab();
    const QString file = dir.filePath(QStringLiteral("bad.kxl"));
    write(file, data);
    QString error;
    QVERIFY(!window.loadLogic(file, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(window.editorWidget()->pageCount(), 2);
}

QTEST_MAIN(tst_TabbedEditorWindow)
#include "tst_tabbededitorwindow.moc"
