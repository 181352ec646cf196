// The alarm view's panel: the 128-alarm warning, the blinking period's floor and the colour table.

#include "mimic450/alarmsettingsview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

class tst_AlarmSettingsView : public QObject
{
    Q_OBJECT

private slots:
    void warnsAbove128Alarms_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("warns");
        QTest::newRow("4x8x4 = 128") << 4 << 8 << 4 << false;
        QTest::newRow("4x8x5 = 160") << 4 << 8 << 5 << true;
        QTest::newRow("1x8x16 = 128") << 1 << 8 << 16 << false;
        QTest::newRow("2x8x16 = 256") << 2 << 8 << 16 << true;
    }
    void warnsAbove128Alarms()
    {
        QFETCH(int, pages);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, warns);
        AlarmSettingsView view;
        view.show();
        view.pagesSelector()->setCurrentIndex(pages - 1);
        view.columnsBox()->setValue(columns);
        view.rowsBox()->setValue(rows);
        QCOMPARE(view.warningLabel()->isVisible(), warns);
        // Back under the limit, the warning goes.
        view.rowsBox()->setValue(1);
        QVERIFY(!view.warningLabel()->isVisible());
    }

    void blinkTimeHasAFloor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("blinkTime");
        QTest::newRow("300") << QStringLiteral("300") << 500;
        QTest::newRow("not a number") << QStringLiteral("abc") << 500;
        QTest::newRow("empty") << QString() << 500;
        QTest::newRow("2500") << QStringLiteral("2500") << 2500;
    }
    void blinkTimeHasAFloor()
    {
        QFETCH(QString, text);
        QFETCH(int, blinkTime);
        AlarmSettingsView view;
        view.blinkEdit()->setText(text);
        QCOMPARE(view.settings().blinkTime, blinkTime);
    }

    // A new view offers the table's initial choices.
    void newViewShowsTheInitialColours()
    {
        AlarmSettingsView view;
        const QStringList shown {view.colorSelector(0)->currentText(), view.colorSelector(1)->currentText(),
            view.colorSelector(2)->currentText(), view.colorSelector(3)->currentText()};
        QCOMPARE(shown, QStringList({"White", "Red", "Orange", "Yellow"}));
        const CarouselAlarmSettings s = view.settings();
        QCOMPARE(s.colorInactive, 0x00FFFFFFu);
        QCOMPARE(s.colorActive, 0x00CC001Cu);
        QCOMPARE(s.colorActiveCleared, 0x00FF7700u);
        QCOMPARE(s.colorInactiveUncleared, 0xFFFFF532u);
    }

    // The record's own colours (none in the table) are listed under their values and come back as
    // they were given; a colour the user then chooses from the table is taken.
    void coloursOutsideTheTableAreNamedAndKept()
    {
        AlarmSettingsView view;
        const CarouselAlarmSettings given;
        view.setSettings(given);
        const QStringList shown {view.colorSelector(0)->currentText(), view.colorSelector(1)->currentText(),
            view.colorSelector(2)->currentText(), view.colorSelector(3)->currentText()};
        QCOMPARE(shown,
            QStringList({"#FF858590 (not offered by the relay)", "#FFC83232 (not offered by the relay)",
                "#FFFF5F32 (not offered by the relay)", "#FFC8C832 (not offered by the relay)"}));
        QCOMPARE(view.settings(), given);
        view.colorSelector(1)->setCurrentIndex(view.colorSelector(1)->findText("Green"));
        QCOMPARE(view.settings().colorActive, 0xFF32C832u);
        QCOMPARE(view.settings().colorInactive, 0xFF858590u);
        // A second record replaces the first one's entries: one kept entry at most per selector.
        CarouselAlarmSettings other;
        other.colorInactive = 0x00FFFFFF;
        view.setSettings(other);
        QCOMPARE(view.colorSelector(0)->count(), 6);
        QCOMPARE(view.colorSelector(0)->currentText(), QStringLiteral("White"));
        QCOMPARE(view.colorSelector(1)->count(), 7);
        QCOMPARE(view.settings(), other);
    }

    void settingsRoundTrip()
    {
        CarouselAlarmSettings s;
        s.columns = 3;
        s.rows = 12;
        s.colorInactive = 0xFF0094FF;
        s.colorActive = 0xFF32C832;
        s.colorActiveCleared = 0x00FFFFFF;
        s.colorInactiveUncleared = 0x00CC001C;
        s.activeMode = true;
        s.inactiveUnclearedMode = true;
        s.zoomPopupEnabled = true;
        s.blinkTime = 750;
        s.pages = 3;
        AlarmSettingsView view;
        view.setSettings(s);
        QCOMPARE(view.settings(), s);
        // Only the exact value matches: white with a full top byte is not the table's white.
        s.colorActiveCleared = 0xFFFFFFFF;
        view.setSettings(s);
        QCOMPARE(view.colorSelector(2)->currentText(), QStringLiteral("#FFFFFFFF (not offered by the relay)"));
        QCOMPARE(view.settings(), s);
    }

    // What the inputs show only clamped comes back as given while the user leaves it; an edit is taken.
    void valuesBeyondTheInputsAreKeptUntilEdited()
    {
        CarouselAlarmSettings s;
        s.pages = 9;
        s.columns = 12;
        s.rows = 20;
        s.blinkTime = 300;
        AlarmSettingsView view;
        view.setSettings(s);
        QCOMPARE(view.pagesSelector()->currentText(), QStringLiteral("9 (not offered by the relay)"));
        QCOMPARE(view.columnsBox()->value(), 8);
        QCOMPARE(view.rowsBox()->value(), 16);
        QCOMPARE(view.blinkEdit()->text(), QStringLiteral("300"));
        QCOMPARE(view.settings(), s);
        view.pagesSelector()->setCurrentIndex(1);
        view.columnsBox()->setValue(5);
        view.blinkEdit()->setText("400");
        const CarouselAlarmSettings edited = view.settings();
        QCOMPARE(edited.pages, 2);
        QCOMPARE(edited.columns, 5);
        QCOMPARE(edited.rows, 20);
        QCOMPARE(edited.blinkTime, 500);
        // The kept page count goes with the next record.
        view.setSettings(CarouselAlarmSettings());
        QCOMPARE(view.pagesSelector()->count(), 4);
    }
};

QTEST_MAIN(tst_AlarmSettingsView)
#include "tst_alarmsettingsview.moc"
