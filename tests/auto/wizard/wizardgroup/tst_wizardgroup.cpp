#include "wizard/conditionparser.h"
#include "wizard/logicaloperator.h"
#include "wizard/wizardgroup.h"
#include "wizard/wizardinfodialog.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardparam.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

using Params = QMap<QString, WizardParam>;

WizardParam number(const QString &name, const QString &value)
{
    WizardParam param;
    param.name = name;
    param.format = QStringLiteral("%.2f");
    param.max = QStringLiteral("1000");
    param.step = QStringLiteral("0.01");
    param.value = value;
    param.access = 1;
    param.text = name;
    return param;
}

bool sameIcon(const QIcon &icon, const QString &path)
{
    const QImage expected = QIcon(path).pixmap(32, 32).toImage();
    return !expected.isNull() && icon.pixmap(32, 32).toImage() == expected;
}

} // namespace

class tst_WizardGroup : public QObject
{
    Q_OBJECT

private:
    Params m_params;

    WizardParam *add(const QString &name, const QString &value)
    {
        m_params.insert(name, number(name, value));
        return &m_params[name];
    }

    // A row rated by its own check parameter "<name>_CHECK".
    WizardItem *ratedRow(WizardGroup &group, const QString &name, const QString &check)
    {
        auto *row = new WizardItem(add(name, QStringLiteral("1")), &group);
        row->setTrafoParam(add(name + QStringLiteral("_CHECK"), check));
        group.addItem(row);
        return row;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_params.clear();
    }

    void layoutAndHeader()
    {
        WizardGroup group;
        QVERIFY(!group.infoButton()->icon().isNull());
        // Both icons come from the wizards' own resources, the light one beside the 16-pixel dark one.
        QVERIFY(group.infoButton()->icon().availableSizes().contains(QSize(32, 32)));
        QVERIFY(group.infoButton()->icon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(group.infoButton()->isCheckable());
        QCOMPARE(group.infoButton()->iconSize(), QSize(16, 16));
        QCOMPARE(group.styleSheet(), QStringLiteral("QToolButton{border: 0px solid transparent;}"));
        QCOMPARE(group.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(group.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
        QVERIFY(!group.trafoStatusButton() && !group.currentWarningButton());
        group.hideInfoButton();
        QVERIFY(group.infoButton()->isHidden());
    }

    void infoModeDisablesTheRows()
    {
        WizardGroup group;
        auto *first = new WizardItem(add(QStringLiteral("A"), QStringLiteral("1")), &group);
        auto *second = new WizardItem(add(QStringLiteral("B"), QStringLiteral("2")), &group);
        group.addItem(first);
        group.addItem(second);
        auto *radio = new QRadioButton(QStringLiteral("choice"));
        group.addRadioItem(radio);
        QVERIFY(first->isEnabled() && second->isEnabled());

        group.infoButton()->setChecked(true);
        QVERIFY(!first->isEnabled() && !second->isEnabled() && !radio->isEnabled());
        QVERIFY(group.infoButton()->isEnabled());
        QCOMPARE(group.cursor().shape(), Qt::BitmapCursor);
        const QPixmap cursor(QStringLiteral(":/res/info_cursor.png"));
        QVERIFY(!cursor.isNull());
        QCOMPARE(group.cursor().pixmap().toImage(), cursor.toImage());
        QCOMPARE(group.cursor().hotSpot(), QPoint(cursor.width() / 2, cursor.height() / 2));

        // A click on a row in info mode asks for the row's help text through the row.
        first->setInfoPath(QStringLiteral(":/res/info/hvctratio.txt"));
        QSignalSpy info(first, &WizardItem::infoRequested);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(first, &release);
        QCOMPARE(info.count(), 1);

        group.infoButton()->setChecked(false);
        QVERIFY(first->isEnabled() && second->isEnabled());
        QCOMPARE(group.cursor().shape(), Qt::ArrowCursor);
    }

    void trafoStatusIsTheOrOfTheRows()
    {
        WizardGroup group;
        group.setTrafoInfoEnabled(true);
        QVERIFY(group.trafoStatusButton());
        QCOMPARE(group.trafoStatusButton()->iconSize(), QSize(100, 100));
        QList<WizardItem *> rows;
        for (const char *name : {"HV", "LV", "REF"})
            rows << ratedRow(group, QLatin1String(name), QStringLiteral("3"));
        for (WizardItem *row : qAsConst(rows))
            row->updateItem();
        QCOMPARE(group.trafoStatus(), 1);
        QVERIFY(!group.trafoStatusButton()->isHidden());
        QVERIFY(sameIcon(group.trafoStatusButton()->icon(), QStringLiteral(":/res/trafo_green.png")));
        QSignalSpy info(&group, &WizardGroup::infoRequested);
        group.trafoStatusButton()->click();
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().first().toString(), QStringLiteral(":/res/info/trafo_green.txt"));

        // One yellow row: the group's button goes, the row shows its own.
        m_params[QStringLiteral("LV_CHECK")].value = QStringLiteral("1.5");
        rows.at(1)->updateItem();
        QCOMPARE(group.trafoStatus(), 16);
        QVERIFY(group.trafoStatusButton()->isHidden());
        QVERIFY(!rows.at(1)->trafoButton()->isHidden());
        group.showTrafoInfo();
        QCOMPARE(info.count(), 1);

        // Red outranks yellow.
        m_params[QStringLiteral("HV_CHECK")].value = QStringLiteral("0.5");
        rows.at(0)->updateItem();
        QCOMPARE(group.trafoStatus(), 256);
        QVERIFY(sameIcon(group.trafoStatusButton()->icon(), QStringLiteral(":/res/trafo_red.png")));
        QVERIFY(group.trafoStatusButton()->isHidden());
    }

    void noRatedRowsNeverShowTheButton()
    {
        WizardGroup group;
        group.updateTrafoInfo(); // no items at all
        group.setTrafoInfoEnabled(true);
        group.updateTrafoInfo();
        auto *row = new WizardItem(add(QStringLiteral("A"), QStringLiteral("1")), &group);
        group.addItem(row);
        row->updateItem();
        group.updateTrafoInfo();
        QCOMPARE(group.trafoStatus(), 0);
        QVERIFY(group.trafoStatusButton()->isHidden());
    }

    void rowsAddedBeforeTheStatusAreNotFollowed()
    {
        WizardGroup group;
        WizardItem *early = ratedRow(group, QStringLiteral("EARLY"), QStringLiteral("3"));
        group.setTrafoInfoEnabled(true);
        early->updateItem();
        QCOMPARE(group.trafoStatus(), 0);
    }

    void currentWarning()
    {
        WizardGroup group;
        group.setCurrentInfoEnabled(true);
        WizardParam *lv = add(QStringLiteral("WIZ1_LV3FLTC2"), QStringLiteral("103.9"));
        WizardParam *hv = add(QStringLiteral("WIZ1_HV3FLTC2"), QStringLiteral("0"));
        group.addCurrentParam(lv);
        group.addCurrentParam(hv);
        QToolButton *button = group.currentWarningButton();
        QVERIFY(button);
        QSignalSpy info(&group, &WizardGroup::infoRequested);

        group.updateCurrentInfo();
        QCOMPARE(group.currentState(), 0);
        QVERIFY(button->isHidden());
        group.showCurrentInfo();
        QCOMPARE(info.count(), 0);

        hv->value = QStringLiteral("104");
        group.updateCurrentInfo();
        QCOMPARE(group.currentState(), 1);
        QVERIFY(!button->isHidden());
        QVERIFY(sameIcon(button->icon(), QStringLiteral(":/res/c_caution.png")));
        button->click();
        QCOMPARE(info.takeFirst().first().toString(), QStringLiteral(":/res/info/currentcaution.txt"));

        lv->value = QStringLiteral("250");
        group.updateCurrentInfo();
        QCOMPARE(group.currentState(), 16);
        QVERIFY(sameIcon(button->icon(), QStringLiteral(":/res/c_danger.png")));
        button->click();
        QCOMPARE(info.takeFirst().first().toString(), QStringLiteral(":/res/info/currentdanger.txt"));

        lv->value = QStringLiteral("0");
        hv->value = QStringLiteral("0");
        group.updateCurrentInfo();
        QCOMPARE(group.currentState(), 0);
        QVERIFY(button->isHidden());
        QVERIFY(button->icon().isNull());
    }

    void visibilityCondition()
    {
        QWidget page;
        auto *group = new WizardGroup(&page);
        group->updateVisibility(); // no condition: untouched
        QVERIFY(!group->isHidden());
        WizardParam *enable = add(QStringLiteral("DIF1_ENAHVREF"), QStringLiteral("0"));
        group->setVisibilityCondition(ConditionParser::parse(QStringLiteral("DIF1_ENAHVREF==1"), m_params));
        group->updateVisibility();
        QVERIFY(group->isHidden());
        enable->value = QStringLiteral("1");
        group->updateVisibility();
        QVERIFY(!group->isHidden());
    }

    void everyRequestedHelpTextExists()
    {
        for (const char *path : {":/res/info/trafo_green.txt", ":/res/info/trafo_yellow.txt",
                 ":/res/info/trafo_red.txt", ":/res/info/currentcaution.txt", ":/res/info/currentdanger.txt"}) {
            QPointer<WizardInfoDialog> dialog = new WizardInfoDialog(QLatin1String(path));
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("wizLabel"));
            QVERIFY(label);
            QVERIFY2(label->text().startsWith(QLatin1String("<font size=5>")), path);
            QCOMPARE(label->textFormat(), Qt::AutoText);
            QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
            delete dialog;
        }
    }

    void missingHelpTextShowsThePicture()
    {
        WizardInfoDialog dialog(QStringLiteral(":/res/info/no_such_text.txt"));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("wizLabel"));
        QVERIFY(label);
        const QImage expected = QPixmap(QStringLiteral(":/res/info_unavailable.png")).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), expected);
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("scrollWidget")));
        QCOMPARE(dialog.size(), QSize(800, 600));
        QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void helpTextFromAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("help.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xef\xbb\xbf<b>Gr\xc3\xb6\xc3\x9f"
                   "e</b>");
        file.close();
        WizardInfoDialog dialog(path);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("wizLabel"))->text(),
            QString::fromUtf8("<b>Gr\xc3\xb6\xc3\x9f"
                              "e</b>"));
    }

    void closeDeletesTheDialog_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Close button") << true;
        QTest::newRow("window's close") << false;
    }

    void closeDeletesTheDialog()
    {
        QFETCH(bool, byButton);
        QPointer<WizardInfoDialog> dialog = new WizardInfoDialog(QStringLiteral(":/res/info/trafo_red.txt"));
        dialog->show();
        if (byButton) {
            const auto buttons = dialog->findChildren<QPushButton *>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons.first()->text(), QStringLiteral("Close"));
            buttons.first()->click();
        } else {
            // As the window system's close button does.
            QVERIFY(dialog->windowHandle());
            dialog->windowHandle()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
    }
};

QTEST_MAIN(tst_WizardGroup)
#include "tst_wizardgroup.moc"
