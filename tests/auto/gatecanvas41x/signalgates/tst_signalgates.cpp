// Input, analog input and output elements: sizes, bindings by name, unknown names.
#include "allkinds.h"
#include "screenshot.h"
#include "testgate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <cmath>

using namespace GC_NAMESPACE;

namespace {

// Names and texts are paired by index. SGS_SG2ON is in both the input and the output lists with
// different texts, which shows the list that was searched. SHORT is the third input name but there
// are only two input texts, so it has none.
void setLists()
{
    SignalRegistry::setInputNames({QStringLiteral("DIGI_DI1"), QStringLiteral("SGS_SG2ON"), QStringLiteral("SHORT")});
    SignalRegistry::setInputTexts({QStringLiteral("D1"), QStringLiteral("SGS_SG2ON")});
    SignalRegistry::setOutputNames({QStringLiteral("LOGIC_OUT1"), QStringLiteral("SGS_SG2ON")});
    SignalRegistry::setOutputTexts({QStringLiteral("LOGIC OUTPUT 1"), QStringLiteral("SG2 ON")});
    SignalRegistry::setAnalogNames({QStringLiteral("AN1")});
    SignalRegistry::setAnalogTexts({QStringLiteral("ANALOG ONE WITH A LONG TEXT")});
}

// Builds the record of a signal element as a file would hold it, bound by name and placed at pos.
LogicGateData named(Gate::GateType type, const QString &name, QPointF pos = QPointF(240, 120))
{
    LogicGateData record;
    record.setType(type);
    record.setSignalName(name);
    // A decoy: if this text ever shows up, the element took its text from the record and not from
    // the registry.
    record.setSignalText(QStringLiteral("stored text is never used"));
    record.setPos(pos);
    return record;
}

// The expected left margin: the width of the text plus 5, rounded up to a multiple of 12. A text
// 50 wide gives 55 / 12 = 4.58, rounded up to 5, so 60. It measures with the application's font,
// so the tests do not depend on the fonts of a machine.
int marginFor(const QString &text)
{
    const qreal advance = QFontMetricsF(QApplication::font()).horizontalAdvance(text) + 5;
    return 12 * int(std::ceil(advance / 12));
}

} // namespace

// The elements keep a signal's name and look its text up in SignalRegistry. The lists and live
// values there are shared by all elements, so a test that changes them affects whatever is created
// or refreshed afterwards.
class tst_SignalGates : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The reset comes first and the lists after it, so that every test and data row starts
        // with the same names and texts.
        resetLibraryState();
        setLists();
    }

    void emptyText();
    void chooserKeepsRightEdge();
    void loadingKeepsLeftEdge();
    void growingStopsAtTheCanvasEdge();
    void outputBoundToInputSignal();
    void bindings_data();
    void bindings();
    void refreshSearchesOwnKind();
    void unknownNameSurvives_data();
    void unknownNameSurvives();
    void shortTextList();
    void liveOutline();
    void picture();
};

void tst_SignalGates::emptyText()
{
    QGraphicsScene scene;
    auto *input = new InputGate;
    scene.addItem(input);
    input->setGateData(named(Gate::Input, QString()));
    // Without text the width is 0, and 0 + 5 rounds up to one step of 12. The rest of the element
    // takes 84, which gives 96, and the pin sits 60 to the right of the margin, at 72.
    QCOMPARE(input->marginLeft, 12);
    QCOMPARE(input->itemWidth, 96);
    QCOMPARE(input->outputPin->pos(), QPointF(72, 6));
    // A missing name stays null after loading, which keeps an unbound element apart from one with
    // an unknown name.
    QVERIFY(input->gateData().signalName().isNull());
}

void tst_SignalGates::chooserKeepsRightEdge()
{
    QGraphicsScene scene;
    auto *input = new InputGate;
    scene.addItem(input);
    input->setPos(480, 120);
    // Taken before the signal changes. When the margin grows by 60, x must drop from 480 to 420,
    // so that the right edge and the pin stay put and a wire keeps its end.
    const qreal right = input->pos().x() + input->itemWidth;
    const QPointF pin = input->outputPin->scenePos();
    input->assignSignal(QStringLiteral("SGS_SG2ON"));
    QCOMPARE(input->gateData().signalText(), QStringLiteral("SGS_SG2ON"));
    QCOMPARE(input->marginLeft, marginFor(QStringLiteral("SGS_SG2ON")));
    // Makes sure the text really needs a wide margin; if nothing grew, the checks of the right
    // edge and the pin would prove nothing.
    QVERIFY(input->marginLeft > 24);
    QCOMPARE(input->pos().x() + input->itemWidth, right);
    QCOMPARE(input->outputPin->scenePos(), pin);
}

// An element at the canvas' left edge that gets a long text grows to the right instead: its text
// stays on the canvas, whole.
void tst_SignalGates::growingStopsAtTheCanvasEdge()
{
    QGraphicsScene scene;
    // The canvas starts at x 0 and the element stands at 12, so there is room for one step of 12
    // to the left, less than this text needs.
    scene.setSceneRect(0, 0, 8000, 8000);
    auto *input = new InputGate;
    scene.addItem(input);
    input->setPos(12, 120);
    input->assignSignal(QStringLiteral("SGS_SG2ON"));
    QCOMPARE(input->marginLeft, marginFor(QStringLiteral("SGS_SG2ON")));
    QVERIFY2(input->pos().x() >= 0, qPrintable(QString::number(input->pos().x())));
    // The bounding rectangle is checked besides the position, since it is the area that must lie
    // on the canvas for the text to be seen whole.
    QVERIFY(input->sceneBoundingRect().left() >= 0);
}

void tst_SignalGates::loadingKeepsLeftEdge()
{
    QGraphicsScene scene;
    auto *input = new InputGate;
    scene.addItem(input);
    // Loading differs from choosing: the record's position is final, so the element widens to the
    // right and a saved diagram opens with its elements where they were.
    input->setGateData(named(Gate::Input, QStringLiteral("SGS_SG2ON")));
    QCOMPARE(input->pos(), QPointF(240, 120));
    // 84 is the width of the element without its margin, the same as in 96 = 12 + 84 for an
    // element without text.
    QCOMPARE(input->itemWidth, marginFor(QStringLiteral("SGS_SG2ON")) + 84);
    QCOMPARE(input->gateData().signalText(), QStringLiteral("SGS_SG2ON"));
}

void tst_SignalGates::outputBoundToInputSignal()
{
    QScopedPointer<OutputGate> output(new OutputGate);
    output->assignSignal(QStringLiteral("DIGI_DI1"));
#if defined(GATECANVAS_TABBED)
    // The tabbed editor looks in the output lists only.
    QVERIFY(output->gateData().signalText().isNull());
#else
    QCOMPARE(output->gateData().signalText(), QStringLiteral("D1"));
#endif
    // The name is kept in both builds, even where the lookup finds no text for it.
    QCOMPARE(output->signalName(), QStringLiteral("DIGI_DI1"));
    // The output element measures 108 by 24 in both builds, whether or not a text was found.
    QCOMPARE(output->boundingRect(), QRectF(0, 0, 108, 24));
}

// The same name bound by each element kind: which text it shows.
void tst_SignalGates::bindings_data()
{
    // Each row holds the text expected from both builds, and bindings() picks one. A leading "? "
    // marks a name that was not found in the lists searched for that kind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("onePage");
    QTest::addColumn<QString>("tabbed");
    QTest::newRow("input, input signal") << int(Gate::Input) << "DIGI_DI1"
                                         << "D1"
                                         << "D1";
    QTest::newRow("input, name in both lists") << int(Gate::Input) << "SGS_SG2ON"
                                               << "SGS_SG2ON"
                                               << "SGS_SG2ON";
    QTest::newRow("input, output signal") << int(Gate::Input) << "LOGIC_OUT1"
                                          << "LOGIC OUTPUT 1"
                                          << "? LOGIC_OUT1";
    QTest::newRow("output, name in both lists") << int(Gate::Output) << "SGS_SG2ON"
                                                << "SG2 ON"
                                                << "SG2 ON";
    QTest::newRow("output, input signal") << int(Gate::Output) << "DIGI_DI1"
                                          << "D1"
                                          << "? DIGI_DI1";
    QTest::newRow("analog, analog signal") << int(Gate::AnalogInput) << "AN1"
                                           << "ANALOG ONE WITH A LONG TEXT"
                                           << "ANALOG ONE WITH A LONG TEXT";
    QTest::newRow("analog, input signal") << int(Gate::AnalogInput) << "DIGI_DI1"
                                          << "? DIGI_DI1"
                                          << "? DIGI_DI1";
}

void tst_SignalGates::bindings()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, onePage);
    QFETCH(QString, tabbed);
#if defined(GATECANVAS_TABBED)
    // The tabbed build keeps to the lists of the element's own kind, so the rows that cross kinds
    // expect the "? " form here.
    const QString expected = tabbed;
#else
    const QString expected = onePage;
#endif
    QGraphicsScene scene;
    LogicGate *gate = makeKind(Gate::GateType(kind));
    scene.addItem(gate);
    gate->setGateData(named(Gate::GateType(kind), name));
    QString shown;
    // This cast has to catch analog elements too, because everything left over is cast to
    // OutputGate without a check.
    if (auto *input = dynamic_cast<InputGate *>(gate))
        shown = input->displayText();
    else
        shown = static_cast<OutputGate *>(gate)->displayText();
    QCOMPARE(shown, expected);
    // The record keeps the plain name; the "? " belongs to the display and must not get into saved
    // data.
    QCOMPARE(gate->gateData().signalName(), name);
}

void tst_SignalGates::refreshSearchesOwnKind()
{
    QGraphicsScene scene;
    auto *input = new InputGate;
    auto *output = new OutputGate;
    auto *analog = new AnalogInputGate;
    scene.addItem(input);
    scene.addItem(output);
    scene.addItem(analog);
    // Bound while the first texts are in force, so any change seen later comes from
    // refreshSignalText().
    input->setGateData(named(Gate::Input, QStringLiteral("SGS_SG2ON")));
    output->setGateData(named(Gate::Output, QStringLiteral("SGS_SG2ON")));
    analog->setGateData(named(Gate::AnalogInput, QStringLiteral("AN1")));
    // New texts in the output lists only: the input element keeps its text, the output takes it.
    SignalRegistry::setOutputTexts({QStringLiteral("LOGIC OUTPUT 1"), QStringLiteral("SG2 NEW")});
    SignalRegistry::setAnalogTexts({QStringLiteral("ANALOG NEW")});
    for (LogicGate *gate :
        {static_cast<LogicGate *>(input), static_cast<LogicGate *>(output), static_cast<LogicGate *>(analog)})
        gate->refreshSignalText();
    QCOMPARE(input->gateData().signalText(), QStringLiteral("SGS_SG2ON"));
    QCOMPARE(output->gateData().signalText(), QStringLiteral("SG2 NEW"));
    // An analog element looks in the input lists when new lists come, so it keeps its text.
    QCOMPARE(analog->gateData().signalText(), QStringLiteral("ANALOG ONE WITH A LONG TEXT"));
    // Now the input list changes as well, which shows that the input element kept its text earlier
    // because of the list it searches and not because it ignores a refresh.
    SignalRegistry::setInputTexts({QStringLiteral("D1"), QStringLiteral("SG2 INPUT")});
    input->refreshSignalText();
    QCOMPARE(input->gateData().signalText(), QStringLiteral("SG2 INPUT"));
    // An unbound output element is left as it is.
    auto *unbound = new OutputGate;
    scene.addItem(unbound);
    unbound->refreshSignalText();
    QVERIFY(unbound->gateData().signalText().isNull());
}

void tst_SignalGates::unknownNameSurvives_data()
{
    // listKind names the registry list that is extended later, so that each element kind finds the
    // name in its own list.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("listKind");
    QTest::newRow("input") << int(Gate::Input) << int(SignalRegistry::InputSignals);
    QTest::newRow("output") << int(Gate::Output) << int(SignalRegistry::OutputSignals);
    QTest::newRow("analog input") << int(Gate::AnalogInput) << int(SignalRegistry::AnalogSignals);
}

void tst_SignalGates::unknownNameSurvives()
{
    QFETCH(int, kind);
    QFETCH(int, listKind);
    QGraphicsScene scene;
    LogicGate *gate = makeKind(Gate::GateType(kind));
    scene.addItem(gate);
    gate->setGateData(named(Gate::GateType(kind), QStringLiteral("NEW_SIGNAL")));
    // Asks the element again on each call, so the same lambda serves before and after the lists
    // change.
    auto text = [gate] {
        if (auto *input = dynamic_cast<InputGate *>(gate))
            return input->displayText();
        return static_cast<OutputGate *>(gate)->displayText();
    };
    QCOMPARE(text(), QStringLiteral("? NEW_SIGNAL"));
    QCOMPARE(gate->gateData().signalName(), QStringLiteral("NEW_SIGNAL"));
    // The tooltip is present only while the name is unknown; it must be gone once the name is
    // found.
    QVERIFY(!gate->toolTip().isEmpty());
    // A list update that still lacks the name keeps it.
    gate->refreshSignalText();
    QCOMPARE(gate->gateData().signalName(), QStringLiteral("NEW_SIGNAL"));
    QCOMPARE(text(), QStringLiteral("? NEW_SIGNAL"));
    // Once the host's lists name it, it shows the text.
    const SignalRegistry::Kind list = SignalRegistry::Kind(listKind);
    QStringList names = SignalRegistry::names(list);
    QStringList texts = SignalRegistry::texts(list);
    // Name and text both go to the front, which keeps the pairs aligned. Appended to the input
    // lists, the name would be fourth and the text third, so SHORT would get the text.
    names.prepend(QStringLiteral("NEW_SIGNAL"));
    texts.prepend(QStringLiteral("New signal"));
    if (list == SignalRegistry::InputSignals) {
        SignalRegistry::setInputNames(names);
        SignalRegistry::setInputTexts(texts);
    } else if (list == SignalRegistry::OutputSignals) {
        SignalRegistry::setOutputNames(names);
        SignalRegistry::setOutputTexts(texts);
    } else {
        SignalRegistry::setAnalogNames(names);
        SignalRegistry::setAnalogTexts(texts);
    }
    // Changing the lists does not by itself update the element in this test; the refresh makes it
    // search again.
    gate->refreshSignalText();
    QCOMPARE(text(), QStringLiteral("New signal"));
    QVERIFY(gate->toolTip().isEmpty());
}

void tst_SignalGates::shortTextList()
{
    QGraphicsScene scene;
    auto *input = new InputGate;
    scene.addItem(input);
    input->setGateData(named(Gate::Input, QStringLiteral("SHORT")));
    // The name is at index 2 and the text list ends at index 1. The element falls back to the
    // name, without the "? ", because a name in the list counts as known even when its text is
    // missing.
    QCOMPARE(input->displayText(), QStringLiteral("SHORT"));
    QVERIFY(!input->isSignalUnknown());
}

void tst_SignalGates::liveOutline()
{
    QGraphicsScene scene;
    auto *input = new InputGate;
    scene.addItem(input);
    input->setGateData(named(Gate::Input, QStringLiteral("DIGI_DI1")));
    QMap<QString, SignalRegistry::Value> values;
    values.insert(QStringLiteral("DIGI_DI1"), SignalRegistry::Value(1));
    // The live values must be in the registry before paint() is called, as the outline's colour
    // depends on them.
    SignalRegistry::setValues(values);
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    // paint() is called directly, not through the scene, so the image's coordinates are the
    // element's own and marginLeft and marginTop can be used as pixel positions.
    input->paint(&painter, &option, nullptr);
    painter.end();
    // The outline's top edge, right of the text, is drawn green (lightened where the body's fill
    // covers its inner half).
    const QColor edge = image.pixelColor(input->marginLeft + 10, input->marginTop);
    // White and grey have equal green and red, so the difference of 60 rules them out, while the
    // limit of 200 rules out a dark green. On failure the colour found is printed.
    QVERIFY2(edge.green() > 200 && edge.green() - edge.red() > 60, qPrintable(edge.name()));
    // The values are shared by all elements, so they are cleared again once the picture has been
    // checked.
    SignalRegistry::setValues({});
}

// Bound, unknown and live signal elements side by side, for a look (KX_SCREENSHOTS).
void tst_SignalGates::picture()
{
    QGraphicsScene scene;
    const QVector<QPair<int, QString>> elements {{Gate::Input, QStringLiteral("DIGI_DI1")},
        {Gate::Input, QStringLiteral("SGS_SG2ON")}, {Gate::Input, QStringLiteral("MISSING_IN")},
        {Gate::AnalogInput, QStringLiteral("AN1")}, {Gate::Output, QStringLiteral("LOGIC_OUT1")},
        {Gate::Output, QStringLiteral("MISSING_OUT")}};
    QMap<QString, SignalRegistry::Value> values;
    // Just one of the six elements has a live value, so its outline can be compared with the
    // others in the picture.
    values.insert(QStringLiteral("SGS_SG2ON"), SignalRegistry::Value(1));
    SignalRegistry::setValues(values);
    for (int i = 0; i < elements.size(); ++i) {
        LogicGate *gate = makeKind(Gate::GateType(elements.at(i).first));
        scene.addItem(gate);
        const bool output = elements.at(i).first == Gate::Output;
        // Outputs stand in a column at x 300 and the others at x 0, one row for every 48 units, so
        // wide texts do not overlap.
        gate->setGateData(
            named(Gate::GateType(elements.at(i).first), elements.at(i).second, QPointF(output ? 300 : 0, 48 * i)));
    }
    QImage image(800, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(84, 84, 84));
    QPainter painter(&image);
    // Source and image are both 800 by 320, so nothing is scaled. The source starts at -220, -12,
    // which leaves a border to the left of and above the elements.
    scene.render(&painter, QRectF(), QRectF(-220, -12, 800, 320));
    painter.end();
    saveScreenshot(image, QStringLiteral("signalgates"));
    SignalRegistry::setValues({});
    // Six elements give 12 items, since each element brings its pin as an item of its own.
    QCOMPARE(scene.items().size(), 12);
}

QTEST_MAIN(tst_SignalGates)
#include "tst_signalgates.moc"
