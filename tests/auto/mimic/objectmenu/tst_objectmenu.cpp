// The object properties dialog of the older-series mimic: the inputs of each type, the preview of
// the type list, selection and cancel, and the square preview cell.

#include "../mimictest.h"

#include "mimic/objectmenu.h"
#include "mimic/objects.h"
#include "ui_objectmenu.h"

#include <QAbstractItemView>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace mimictest;

namespace {

Ui::ObjectMenu *formOf(ObjectMenu &menu)
{
    // The form's widgets are found by name, as the dialog's own slots are connected.
    static Ui::ObjectMenu form;
    form.comboBox = menu.findChild<QComboBox *>("comboBox");
    form.comboBox_CIN_Type = menu.findChild<QComboBox *>("comboBox_CIN_Type");
    form.lineEdit_textData0 = menu.findChild<QLineEdit *>("lineEdit_textData0");
    form.lineEdit_textData1 = menu.findChild<QLineEdit *>("lineEdit_textData1");
    form.label_On = menu.findChild<QLabel *>("label_On");
    form.label_Off = menu.findChild<QLabel *>("label_Off");
    form.label_CIN_Type = menu.findChild<QLabel *>("label_CIN_Type");
    form.frame_MeasData = menu.findChild<QFrame *>("frame_MeasData");
    form.graphicsView = menu.findChild<QGraphicsView *>("graphicsView");
    form.buttonBox = menu.findChild<QDialogButtonBox *>("buttonBox");
    return &form;
}

// Which of the seven inputs are shown, in a fixed order: text 0, text 1, On, Off, CIN label, CIN
// selector, measurement frame.
QString shownInputs(ObjectMenu &menu)
{
    const Ui::ObjectMenu *f = formOf(menu);
    QString shown;
    for (const QWidget *w : std::initializer_list<const QWidget *> {f->lineEdit_textData0, f->lineEdit_textData1,
             f->label_On, f->label_Off, f->label_CIN_Type, f->comboBox_CIN_Type, f->frame_MeasData})
        shown += w->isVisibleTo(&menu) ? '1' : '0';
    return shown;
}

QGraphicsPixmapItem *previewItem(ObjectMenu &menu)
{
    const QList<QGraphicsItem *> items = formOf(menu)->graphicsView->scene()->items();
    return items.size() == 1 ? qgraphicsitem_cast<QGraphicsPixmapItem *>(items.first()) : nullptr;
}

} // namespace

class tst_ObjectMenu : public QObject
{
    Q_OBJECT

    FakeHost host;

private slots:
    void initTestCase() { QVERIFY(host.load(fixture("transformer.txt"))); }

    void formAsDesigned()
    {
        ObjectMenu menu;
        QCOMPARE(menu.windowTitle(), QStringLiteral("Object Menu"));
        QCOMPARE(menu.size(), QSize(507, 266));
        const Ui::ObjectMenu *f = formOf(menu);
        QCOMPARE(f->comboBox->count(), ObjectMenu::TypeCount);
        QCOMPARE(f->comboBox->itemText(0), QStringLiteral("None"));
        QCOMPARE(f->comboBox->itemText(47), QStringLiteral("Measurement"));
        QCOMPARE(f->comboBox->itemText(56), QStringLiteral("Reactor"));
        QCOMPARE(f->comboBox->maxVisibleItems(), 25);
        QCOMPARE(f->graphicsView->width(), 250);
        QCOMPARE(shownInputs(menu), QStringLiteral("0000000"));
    }

    void inputsPerType_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text item") << 38 << "1000000";
        for (int code = 39; code <= 43; ++code)
            QTest::newRow(qPrintable(QStringLiteral("indicator %1").arg(code))) << code << "1111000";
        for (int code = 25; code <= 29; ++code)
            QTest::newRow(qPrintable(QStringLiteral("CIN %1").arg(code))) << code << "0000110";
        QTest::newRow("measurement") << 47 << "0000001";
        QTest::newRow("motor") << 30 << "0000000";
        QTest::newRow("none") << 0 << "0000000";
        QTest::newRow("reactor") << 56 << "0000000";
    }
    void inputsPerType()
    {
        QFETCH(int, code);
        QFETCH(QString, shown);
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.setType(code == 38 ? 39 : 38); // from another type's inputs
        menu.setType(code);
        QCOMPARE(shownInputs(menu), shown);
        QCOMPARE(menu.type(), code);
    }

    void theOpenListPreviewsWhatTheMousePasses()
    {
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setType(30);
        QComboBox *box = formOf(menu)->comboBox;
        const QGraphicsPixmapItem *motor = previewItem(menu);
        QVERIFY(motor);
        const QImage motorImage = motor->pixmap().toImage();
        box->showPopup();
        QAbstractItemView *list = box->view();
        list->setCurrentIndex(box->model()->index(47, 0));
        QCOMPARE(shownInputs(menu), QStringLiteral("0000001"));
        QVERIFY(previewItem(menu) && previewItem(menu)->pixmap().toImage() != motorImage);
        list->setCurrentIndex(box->model()->index(26, 0));
        QCOMPARE(shownInputs(menu), QStringLiteral("0000110"));
        box->hidePopup();
        // Closed without a choice: the selection stays, the last entry passed stays in the preview.
        QCOMPARE(box->currentIndex(), 30);
        QCOMPARE(menu.type(), 30);
        QCOMPARE(shownInputs(menu), QStringLiteral("0000110"));
    }

    void settingTheSameTypeRepaintsNothing()
    {
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setType(36);
        const QGraphicsPixmapItem *before = previewItem(menu);
        QVERIFY(before);
        menu.setType(36);
        QCOMPARE(previewItem(menu), before);
        menu.setType(37);
        QVERIFY(previewItem(menu) != before);
    }

    void cancelKeepsTheLastSetType()
    {
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.setType(12);
        menu.setTextData0("kept");
        QTimer::singleShot(0, &menu, [&menu] {
            formOf(menu)->comboBox->setCurrentIndex(45);
            formOf(menu)->lineEdit_textData0->setText("typed");
            formOf(menu)->buttonBox->button(QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(menu.exec(), int(QDialog::Rejected));
        QCOMPARE(menu.type(), 12);
        QCOMPARE(menu.textData0(), QStringLiteral("typed"));

        QTimer::singleShot(0, &menu, [&menu] {
            formOf(menu)->comboBox->setCurrentIndex(45);
            formOf(menu)->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(menu.exec(), int(QDialog::Accepted));
        QCOMPARE(menu.type(), 45);
    }

    void valuesGoInAndOut()
    {
        ObjectMenu menu;
        menu.setMeasurementList({"-", "IL1", "UL12"});
        menu.setMeasurement1("Ia", 1);
        menu.setMeasurement2("Ub", 2);
        menu.setTextData1("On text");
        menu.setCinType(1);
        QString text;
        int index = -5;
        menu.measurement1(text, index);
        QCOMPARE(text, QStringLiteral("Ia"));
        QCOMPARE(index, 1);
        menu.measurement2(text, index);
        QCOMPARE(text, QStringLiteral("Ub"));
        QCOMPARE(index, 2);
        QCOMPARE(menu.textData1(), QStringLiteral("On text"));
        QCOMPARE(menu.cinType(), 1);
        menu.setMeasurementList({"-", "P"});
        menu.measurement1(text, index);
        QCOMPARE(index, 0);
    }

    void measurementPreviewShowsTextTwice()
    {
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setMeasurementList({"-", "IL1"});
        menu.setMeasurement1("Ia", 1);
        menu.setMeasurement2("Ub", 1);
        menu.setType(47);
        QVERIFY(previewItem(menu));
        // The preview's picture is the painter's cell for "Text" in both rows.
        Objects painter;
        painter.setMainWindow(&host);
        const int half = formOf(menu)->graphicsView->width() / 2;
        painter.setCellSize(half, half, false);
        const QPixmap sample = painter.draw(47, false, 0, 0, "Text", "Text", 0, 0, 0);
        QVERIFY(sameImage(previewItem(menu)->pixmap(), sample));
        QVERIFY(!sameImage(previewItem(menu)->pixmap(), painter.draw(47, false, 0, 0, "Ia", "Ub", 0, 1, 1)));
    }

    void cinTypeRepaintsWithoutTouchingInputs()
    {
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setType(25);
        menu.setCinType(0);
        const QImage breaker = previewItem(menu)->pixmap().toImage();
        menu.setCinType(1);
        QVERIFY(previewItem(menu)->pixmap().toImage() != breaker);
        QCOMPARE(menu.type(), 25);
        QCOMPARE(shownInputs(menu), QStringLiteral("0000110"));
    }

    void thePreviewCellIsSquareInATallView()
    {
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.resize(507, 900);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setType(36);
        const QGraphicsView *view = formOf(menu)->graphicsView;
        QVERIFY(view->height() > view->width());
        const QPixmap pixmap = previewItem(menu)->pixmap();
        QCOMPARE(pixmap.width(), view->width() / 2);
        QCOMPARE(pixmap.height(), pixmap.width());
        QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, view->width() / 2, view->width() / 2));
    }

    // The black symbol on a light sheet, also when the program's dark theme is in force.
    void thePreviewIsReadableOnADarkTheme()
    {
        qApp->setStyleSheet(QStringLiteral("QWidget { background: #414044; color: #ffffff; }"));
        ObjectMenu menu;
        menu.setMainWindow(&host);
        menu.resize(507, 300);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setType(2); // a horizontal line across the middle
        const QImage shot = formOf(menu)->graphicsView->viewport()->grab().toImage();
        qApp->setStyleSheet(QString());
        const QColor sheet = shot.pixelColor(shot.width() / 2, shot.height() - 8);
        QVERIFY2(sheet.lightness() > 200, qPrintable(sheet.name()));
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            ink += shot.pixelColor(shot.width() / 2, y).lightness() < 80;
        QVERIFY(ink >= 1);
    }
};

QTEST_MAIN(tst_ObjectMenu)
#include "tst_objectmenu.moc"
