#include "wizard/conditionparser.h"
#include "wizard/logicaloperator.h"
#include "wizard/wizarddiagramitem.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardparam.h"
#include "wizard/wizardradioitem.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

namespace {

using Params = QMap<QString, WizardParam>;

WizardParam number(const QString &name, const QString &value, const QString &step = QStringLiteral("0.01"))
{
    WizardParam param;
    param.name = name;
    param.format = QStringLiteral("%.2f");
    param.min = QStringLiteral("0");
    param.max = QStringLiteral("1000");
    param.step = step;
    param.value = value;
    param.access = 1;
    param.text = QStringLiteral("Caption of ") + name;
    param.unit = QStringLiteral("A");
    return param;
}

WizardParam enumeration(const QString &name, const QString &value, const QStringList &options)
{
    WizardParam param = number(name, value, QStringLiteral("1"));
    param.format = QStringLiteral("%e");
    param.options = options;
    return param;
}

bool sameIcon(const QIcon &icon, const QString &path)
{
    const QImage expected = QIcon(path).pixmap(16, 16).toImage();
    return !expected.isNull() && icon.pixmap(16, 16).toImage() == expected;
}

} // namespace

class tst_WizardItem : public QObject
{
    Q_OBJECT

private:
    Params m_params;
    QWidget *m_page = nullptr;

    WizardParam *add(const WizardParam &param)
    {
        m_params.insert(param.name, param);
        return &m_params[param.name];
    }

    WizardItem *row(WizardParam *param)
    {
        auto *item = new WizardItem(param, m_page);
        m_page->layout()->addWidget(item);
        return item;
    }

    QSharedPointer<LogicalOperator> condition(const QString &text)
    {
        QString error;
        auto node = ConditionParser::parse(text, m_params, &error);
        if (!node)
            qWarning("%s", qPrintable(error));
        return node;
    }

private slots:
    void init()
    {
        // Rows show and read numbers in the user's notation: each case says which one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_params.clear();
        m_page = new QWidget;
        new QVBoxLayout(m_page);
    }

    void cleanup()
    {
        delete m_page;
        m_page = nullptr;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void trafoCheck_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("buttonShown");
        QTest::addColumn<QString>("helpText");

        QTest::newRow("0.99") << "0.99" << false << 256 << ":/res/trafo_red.png" << true << ":/res/info/trafo_red.txt";
        QTest::newRow("1.0") << "1.0" << false << 16 << ":/res/trafo_yellow.png" << true
                             << ":/res/info/trafo_yellow.txt";
        QTest::newRow("2.4") << "2.4" << false << 16 << ":/res/trafo_yellow.png" << true
                             << ":/res/info/trafo_yellow.txt";
        QTest::newRow("2.41") << "2.41" << false << 1 << ":/res/trafo_green.png" << false
                              << ":/res/info/trafo_green.txt";
        // Not a number: the rating from before (red, from 0.99) stands.
        QTest::newRow("x") << "x" << false << 256 << ":/res/trafo_red.png" << true << ":/res/info/trafo_red.txt";
        QTest::newRow("hidden row") << "0.99" << true << 1 << ":/res/trafo_green.png" << false
                                    << ":/res/info/trafo_green.txt";
    }

    void trafoCheck()
    {
        QFETCH(QString, check);
        QFETCH(bool, hidden);
        QFETCH(int, status);
        QFETCH(QString, icon);
        QFETCH(bool, buttonShown);
        QFETCH(QString, helpText);

        WizardParam *shown = add(number(QStringLiteral("SHOWN"), QStringLiteral("1"), QStringLiteral("1")));
        WizardParam *ratio = add(number(QStringLiteral("_WIZ1_HVCTCHECK"), QStringLiteral("0.99")));
        WizardItem *item = row(add(number(QStringLiteral("WIZ1_HVCTPOW"), QStringLiteral("5"))));
        item->setTrafoParam(ratio);
        item->setVisibilityCondition(condition(QStringLiteral("SHOWN==1")));
        QCOMPARE(item->trafoStatus(), 0);
        item->updateItem();

        QSignalSpy updated(item, &WizardItem::trafoStatusUpdated);
        ratio->value = check;
        shown->value = hidden ? QStringLiteral("0") : QStringLiteral("1");
        item->updateItem();
        QCOMPARE(updated.count(), 1);
        QCOMPARE(item->trafoStatus(), status);
        QVERIFY(sameIcon(item->trafoButton()->icon(), icon));
        QCOMPARE(!item->trafoButton()->isHidden(), buttonShown);
        QCOMPARE(item->isHidden(), hidden);

        QSignalSpy info(item, &WizardItem::infoRequested);
        item->trafoButtonClicked();
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().first().toString(), helpText);
        QVERIFY(QFile::exists(helpText));
    }

    void unratedRowAsksForNoHelp()
    {
        WizardItem *item = row(add(number(QStringLiteral("P"), QStringLiteral("1"))));
        QSignalSpy info(item, &WizardItem::infoRequested);
        QSignalSpy updated(item, &WizardItem::trafoStatusUpdated);
        item->updateItem();
        item->trafoButtonClicked();
        QCOMPARE(info.count(), 0);
        QCOMPARE(updated.count(), 0);
        QVERIFY(item->trafoButton()->isHidden());
    }

    void faultCurrentColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("style");
        const QString yellow = QStringLiteral("QLineEdit{color: #fafa23;}");
        const QString red = QStringLiteral("QLineEdit{color: #fa2323;}");
        QTest::newRow("HV 249.9") << "WIZ1_HV3FLTC2"
                                  << "249.9" << yellow;
        QTest::newRow("HV 250") << "WIZ1_HV3FLTC2"
                                << "250" << red;
        QTest::newRow("HV 103.9") << "WIZ1_HV3FLTC2"
                                  << "103.9" << QString();
        QTest::newRow("LV 104") << "WIZ1_LV3FLTC2"
                                << "104" << yellow;
        QTest::newRow("LV 1000") << "WIZ1_LV3FLTC2"
                                 << "1000" << red;
        // Only the two secondary fault currents are rated; others keep the style they have.
        QTest::newRow("other 300") << "WIZ1_HV3FLTC"
                                   << "300"
                                   << "QLineEdit{color: green;}";
    }

    void faultCurrentColours()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, style);
        WizardParam *param = add(number(name, QStringLiteral("0")));
        WizardItem *item = row(param);
        auto *edit = qobject_cast<QLineEdit *>(item->editor());
        QVERIFY(edit);
        edit->setStyleSheet(QStringLiteral("QLineEdit{color: green;}"));
        param->value = value;
        item->updateItem();
        QCOMPARE(edit->styleSheet(), style);
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("shown");
        QTest::newRow("step 0.01") << "en_US"
                                   << "0.01"
                                   << "12.35";
        QTest::newRow("step 1") << "en_US"
                                << "1"
                                << "12";
        QTest::newRow("step 0.001") << "en_US"
                                    << "0.001"
                                    << "12.346";
        QTest::newRow("no step") << "en_US"
                                 << ""
                                 << "12";
        QTest::newRow("German") << "de_DE"
                                << "0.01"
                                << "12,35";
    }

    void decimals()
    {
        QFETCH(QString, locale);
        QFETCH(QString, step);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        WizardParam *param = add(number(QStringLiteral("P"), QStringLiteral("12.3456"), step));
        WizardItem *item = row(param);
        auto *edit = qobject_cast<QLineEdit *>(item->editor());
        QCOMPARE(edit->text(), QStringLiteral("12.3456")); // the raw value until the first refresh
        QSignalSpy changed(item, &WizardItem::dataChanged);
        item->updateItem();
        QCOMPARE(edit->text(), shown);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    // What a user types, read as the settings pages read it: a point or a comma is the decimal separator
    // whatever the locale; a text that is no number (or a grouped one) changes nothing and says so.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reported"); // empty: nothing reported
        QTest::addColumn<bool>("noted");
        QTest::newRow("German comma") << "de_DE"
                                      << "1,5"
                                      << "1.5" << false;
        QTest::newRow("comma in the C locale") << "C"
                                               << "40,5"
                                               << "40.5" << false;
        QTest::newRow("small comma in the C locale") << "C"
                                                     << "0,25"
                                                     << "0.25" << false;
        QTest::newRow("point in the C locale") << "C"
                                               << "13.8"
                                               << "13.8" << false;
        QTest::newRow("German letters") << "de_DE"
                                        << "abc"
                                        << "" << true;
        QTest::newRow("English point") << "en_US"
                                       << "1.5"
                                       << "1.5" << false;
        QTest::newRow("every digit typed") << "en_US"
                                           << "12.345678"
                                           << "12.345678" << false;
        QTest::newRow("grouped") << "C"
                                 << "1,000.5"
                                 << "" << true;
        QTest::newRow("two commas") << "C"
                                    << "1,0,5"
                                    << "" << true;
        QTest::newRow("empty") << "en_US"
                               << ""
                               << "" << true;
        QTest::newRow("above the maximum") << "C"
                                           << "40000"
                                           << "40000" << true;
        QTest::newRow("below the minimum") << "C"
                                           << "-1"
                                           << "-1" << true;
    }

    void typedNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, reported);
        QFETCH(bool, noted);
        QLocale::setDefault(QLocale(locale));
        WizardParam *param = add(number(QStringLiteral("WIZ1_HVNOMV"), QStringLiteral("0")));
        param->min = QStringLiteral("0.100");
        param->max = QStringLiteral("1000.000");
        WizardItem *item = row(param);
        auto *edit = qobject_cast<QLineEdit *>(item->editor());
        edit->setText(typed);
        QSignalSpy changed(item, &WizardItem::dataChanged);
        emit edit->editingFinished();
        QCOMPARE(changed.count(), reported.isEmpty() ? 0 : 1);
        if (!reported.isEmpty()) {
            QCOMPARE(changed.first().at(0).toString(), QStringLiteral("WIZ1_HVNOMV"));
            QCOMPARE(changed.first().at(1).toString(), reported);
        } else {
            // The field shows the value again.
            QCOMPARE(edit->text(), QLocale().toString(0.0, 'f', 2));
        }
        QCOMPARE(!item->note()->isHidden(), noted);
        QCOMPARE(item->note()->text().isEmpty(), !noted);
    }

    // A note on a held value names the limit, and goes once the value changes from elsewhere.
    void clampNoteNamesTheLimit()
    {
        QLocale::setDefault(QLocale::c());
        WizardParam *param = add(number(QStringLiteral("WIZ1_MVA"), QStringLiteral("10")));
        param->min = QStringLiteral("0.100");
        param->max = QStringLiteral("500.000");
        WizardItem *item = row(param);
        auto *edit = qobject_cast<QLineEdit *>(item->editor());
        // The model would hold it at the maximum.
        QObject::connect(item, &WizardItem::dataChanged, [param] { param->value = param->max; });
        edit->setText(QStringLiteral("4000"));
        emit edit->editingFinished();
        QCOMPARE(item->note()->text(), QStringLiteral("4000 is above the maximum: held at 500.000"));
        item->updateItem();
        QVERIFY(!item->note()->isHidden());
        param->value = QStringLiteral("12");
        item->updateItem();
        QVERIFY(item->note()->isHidden());
    }

    void comboBuildsFromOptions()
    {
        WizardItem *item = row(add(enumeration(QStringLiteral("E"), QStringLiteral("2"), {"Off", "Low", "High"})));
        auto *combo = qobject_cast<QComboBox *>(item->editor());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QSignalSpy changed(item, &WizardItem::dataChanged);
        combo->setCurrentIndex(1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(1).toString(), QStringLiteral("1"));
        // The model's value comes back without a report.
        m_params[QStringLiteral("E")].value = QStringLiteral("0");
        item->updateItem();
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(changed.count(), 1);
    }

    void wheelNeverChangesCombo()
    {
        WizardItem *item = row(add(enumeration(QStringLiteral("E"), QStringLiteral("1"), {"A", "B", "C"})));
        auto *combo = qobject_cast<QComboBox *>(item->editor());
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QSignalSpy changed(item, &WizardItem::dataChanged);
        const QPoint centre = combo->rect().center();
        for (const int delta : {120, -120, -120}) {
            QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
            // Not taken by the box: the page scrolls on.
            QVERIFY(!wheel.isAccepted());
        }
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(changed.count(), 0);
        // The keyboard still works.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(changed.count(), 1);
    }

    void emptyOptionCannotBeChosen()
    {
        WizardItem *item = row(add(enumeration(QStringLiteral("E"), QStringLiteral("0"), {"Off", "", "On"})));
        auto *combo = qobject_cast<QComboBox *>(item->editor());
        auto *view = qobject_cast<QListView *>(combo->view());
        auto *model = qobject_cast<QStandardItemModel *>(combo->model());
        QVERIFY(view && model);
        QVERIFY(view->isRowHidden(1));
        QVERIFY(!model->item(1)->isEnabled());
        QVERIFY(!view->isRowHidden(0) && !view->isRowHidden(2));
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QSignalSpy changed(item, &WizardItem::dataChanged);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 2);
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentIndex(), 0);
        for (const QList<QVariant> &report : qAsConst(changed))
            QVERIFY(report.at(1).toString() != QLatin1String("1"));
    }

    // A value that names no option must select nothing, not a neighbour and not past the list.
    void comboValueOutsideOptions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("past the end") << "7";
        QTest::newRow("count") << "3";
        QTest::newRow("negative") << "-2";
    }

    void comboValueOutsideOptions()
    {
        QFETCH(QString, value);
        WizardParam *param = add(enumeration(QStringLiteral("E"), value, {"A", "B", "C"}));
        WizardItem *item = row(param);
        auto *combo = qobject_cast<QComboBox *>(item->editor());
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), QString());
        param->value = QStringLiteral("1");
        item->updateItem();
        QCOMPARE(combo->currentIndex(), 1);
        QSignalSpy changed(item, &WizardItem::dataChanged);
        param->value = value;
        item->updateItem();
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(changed.count(), 0);
    }

    void readOnlyDisablesOnlyTheEditor()
    {
        WizardParam param = number(QStringLiteral("DIF1_PICKUP_1"), QStringLiteral("26"));
        param.access = 0;
        WizardItem *item = row(add(param));
        item->setInfoPath(QStringLiteral(":/res/info/dcsprotsafetymarg.txt"));
        QVERIFY(!item->editor()->isEnabled());
        QVERIFY(item->isEnabled());
        QCOMPARE(item->height(), 22);
        // It still answers info mode.
        m_page->setEnabled(false);
        QSignalSpy info(item, &WizardItem::infoRequested);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(item, &release);
        QCOMPARE(info.count(), 1);
    }

    void infoMode()
    {
        WizardItem *item = row(add(number(QStringLiteral("P"), QStringLiteral("1"))));
        item->setInfoPath(QStringLiteral(":/res/info/hvctratio.txt"));
        m_page->resize(400, 60);
        QSignalSpy info(item, &WizardItem::infoRequested);

        // Enabled: a plain row.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(item, &enter);
        QCOMPARE(item->styleSheet(), QString());
        QTest::mouseClick(item, Qt::LeftButton);
        QCOMPARE(info.count(), 0);
        const QImage plain = item->grab().toImage();

        // Disabled by its group's info mode: hover highlights, a click asks for the help text.
        m_page->setEnabled(false);
        QApplication::sendEvent(item, &enter);
        QCOMPARE(item->styleSheet(),
            QStringLiteral("QLabel{color: #60caff;} WizardItem{background-color: rgba(200,200,200,50);}"));
        const QImage lit = item->grab().toImage();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        release.ignore();
        QVERIFY(QApplication::sendEvent(item, &release));
        QVERIFY(release.isAccepted());
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().first().toString(), QStringLiteral(":/res/info/hvctratio.txt"));
        // The style-sheet background is painted by the row itself: the empty right end changes colour.
        const QPoint empty(lit.width() - 2, lit.height() / 2);
        QVERIFY(plain.pixel(empty) != lit.pixel(empty));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(item, &leave);
        QCOMPARE(item->styleSheet(), QString());
        QCOMPARE(item->grab().toImage().pixel(empty), plain.pixel(empty));
    }

    // Info mode ended with the pointer on a row: the row must not stay highlighted.
    void leavingInfoModeClearsTheHighlight()
    {
        WizardItem *item = row(add(number(QStringLiteral("P"), QStringLiteral("1"))));
        m_page->setEnabled(false);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(item, &enter);
        QVERIFY(!item->styleSheet().isEmpty());
        m_page->setEnabled(true);
        QCOMPARE(item->styleSheet(), QString());
    }

    void visibilityCondition()
    {
        WizardParam *shown = add(number(QStringLiteral("SHOWN"), QStringLiteral("0"), QStringLiteral("1")));
        WizardItem *item = row(add(number(QStringLiteral("P"), QStringLiteral("1"))));
        item->applyVisibility(); // no condition: untouched
        QVERIFY(!item->isHidden());
        item->setVisibilityCondition(condition(QStringLiteral("SHOWN==1")));
        item->applyVisibility();
        QVERIFY(item->isHidden());
        shown->value = QStringLiteral("1");
        item->updateItem();
        QVERIFY(!item->isHidden());
    }

    void nestedRowsShareTheLine()
    {
        WizardItem *outer = row(add(number(QStringLiteral("A"), QStringLiteral("1"))));
        auto *inner = new WizardItem(add(number(QStringLiteral("B"), QStringLiteral("2"))), m_page);
        outer->rowLayout()->addWidget(inner);
        QCOMPARE(inner->parentWidget(), outer);
        QCOMPARE(outer->rowLayout()->spacing(), 2);
        QCOMPARE(outer->rowLayout()->contentsMargins(), QMargins());
        outer->setLabelText(QStringLiteral("Other caption"));
        QVERIFY(outer->findChild<QLabel *>()->text() == QLatin1String("Other caption"));
    }

    void generatorEarthingHidesMeasurements()
    {
        WizardParam *earthing = add(enumeration(QStringLiteral("WIZ2_GENGND"), QStringLiteral("1"), {"No", "Yes"}));
        WizardParam *measuring = add(enumeration(QStringLiteral("WIZ2_GNDMEAS"), QStringLiteral("3"),
            {"None", "Neutral CT", "Residual", "Voltage", "Resistor"}));
        WizardItem *item = row(measuring);
        item->setLinkedParam(earthing);
        auto *combo = qobject_cast<QComboBox *>(item->editor());
        auto *view = qobject_cast<QListView *>(combo->view());
        // The model takes every report, as the wizard's does.
        connect(item, &WizardItem::dataChanged, this,
            [this](const QString &name, const QString &value) { m_params[name].value = value; });
        QSignalSpy changed(item, &WizardItem::dataChanged);

        item->updateItem();
        item->updateItem();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(1).toString(), QStringLiteral("0"));
        QCOMPARE(combo->currentIndex(), 0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(view->isRowHidden(i), i == 3 || i == 4);

        earthing->value = QStringLiteral("0");
        measuring->value = QStringLiteral("3");
        item->updateItem();
        QCOMPARE(combo->currentIndex(), 3);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(view->isRowHidden(i), i == 1 || i == 2);
        QCOMPARE(changed.count(), 1);
    }

    void radioFollowsTheModel()
    {
        WizardParam *select
            = add(enumeration(QStringLiteral("_WIZ1_DIFFSELECT"), QStringLiteral("0"), {"Basic", "HV ref", "LV ref"}));
        QList<WizardRadioItem *> radios;
        for (const char *value : {"0", "1", "2"}) {
            radios << new WizardRadioItem(select, QLatin1String(value), m_page);
            m_page->layout()->addWidget(radios.last());
        }
        QCOMPARE(radios.at(1)->text(), QStringLiteral("HV ref"));
        for (WizardRadioItem *radio : qAsConst(radios))
            radio->updateItem();
        QVERIFY(radios.at(0)->isChecked());

        QSignalSpy changed(radios.at(2), &WizardRadioItem::dataChanged);
        radios.at(2)->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toString(), QStringLiteral("_WIZ1_DIFFSELECT"));
        QCOMPARE(changed.first().at(1).toString(), QStringLiteral("2"));

        // The model's value is shown without reporting it back; a value no button selects leaves none checked.
        QSignalSpy first(radios.at(0), &WizardRadioItem::dataChanged);
        select->value = QStringLiteral("0");
        for (WizardRadioItem *radio : qAsConst(radios))
            radio->updateItem();
        QVERIFY(radios.at(0)->isChecked() && !radios.at(2)->isChecked());
        QCOMPARE(first.count(), 0);
        select->value = QStringLiteral("9");
        for (WizardRadioItem *radio : qAsConst(radios))
            radio->updateItem();
        for (WizardRadioItem *radio : qAsConst(radios))
            QVERIFY(!radio->isChecked());
    }

    void hiddenRadioChoiceFallsBackToZero()
    {
        WizardParam *enable = add(number(QStringLiteral("DIF1_ENAHVREF"), QStringLiteral("1"), QStringLiteral("1")));
        WizardParam *select
            = add(enumeration(QStringLiteral("_WIZ1_DIFFSELECT"), QStringLiteral("1"), {"Basic", "HV ref", "LV ref"}));
        auto *radio = new WizardRadioItem(select, QStringLiteral("1"), m_page);
        radio->setVisibilityCondition(condition(QStringLiteral("DIF1_ENAHVREF==1")));
        radio->updateItem();
        QVERIFY(radio->isChecked() && radio->isEnabled() && !radio->isHidden());

        QSignalSpy changed(radio, &WizardRadioItem::dataChanged);
        enable->value = QStringLiteral("0");
        radio->updateItem();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(1).toString(), QStringLiteral("0"));
        QVERIFY(radio->isHidden() && !radio->isEnabled());

        // Another value selected: hiding this choice reports nothing.
        select->value = QStringLiteral("2");
        radio->updateVisibility();
        QCOMPARE(changed.count(), 1);
    }

    // Choice 0 hidden while selected would report "0" again on every refresh the report causes.
    void hiddenChoiceZeroReportsNothing()
    {
        WizardParam *enable = add(number(QStringLiteral("EN"), QStringLiteral("0"), QStringLiteral("1")));
        WizardParam *select = add(enumeration(QStringLiteral("S"), QStringLiteral("0"), {"Off", "On"}));
        auto *radio = new WizardRadioItem(select, QStringLiteral("0"), m_page);
        radio->setVisibilityCondition(condition(QStringLiteral("EN==1")));
        int reports = 0;
        connect(radio, &WizardRadioItem::dataChanged, this, [&](const QString &name, const QString &value) {
            // As the model does: store, then every widget refreshes.
            if (++reports > 5)
                return;
            m_params[name].value = value;
            radio->updateItem();
        });
        radio->updateItem();
        QCOMPARE(reports, 0);
        QVERIFY(radio->isHidden());
        Q_UNUSED(enable)
    }

    void radioValueOutsideOptions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("past the end") << "3";
        QTest::newRow("far past") << "1000";
        QTest::newRow("negative") << "-1";
    }

    void radioValueOutsideOptions()
    {
        QFETCH(QString, value);
        WizardParam *select = add(enumeration(QStringLiteral("S"), QStringLiteral("0"), {"A", "B", "C"}));
        WizardRadioItem radio(select, value);
        QCOMPARE(radio.text(), QString());
    }

    void diagramPictureFollowsItsCondition()
    {
        WizardParam *shown = add(number(QStringLiteral("SHOWN"), QStringLiteral("0"), QStringLiteral("1")));
        WizardDiagramItem picture;
        picture.updateItem(); // no condition: untouched
        QVERIFY(picture.isVisible());
        picture.setVisibilityCondition(condition(QStringLiteral("SHOWN==1")));
        picture.updateItem();
        QVERIFY(!picture.isVisible());
        shown->value = QStringLiteral("1");
        picture.updateItem();
        QVERIFY(picture.isVisible());
    }
};

QTEST_MAIN(tst_WizardItem)
#include "tst_wizarditem.moc"
