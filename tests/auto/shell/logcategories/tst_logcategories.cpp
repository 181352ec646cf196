// Each subsystem logs on its own category, kalvento.<subsystem>: the logging rules (QT_LOGGING_RULES, or
// QLoggingCategory::setFilterRules) turn one subsystem's lines off or on without touching the others'.
#include "devicelink/devicelinklog.h"
#include "firmware/tftpserver.h"
#include "pages/pageslog.h"
#include "paramdb/ordercode.h"
#include "paramdb/paramdatabase.h"
#include "wizard/wizardcalculator.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Caught
{
    QByteArray category;
    QtMsgType type;
    QString text;
};

// Global because a Qt message handler is a plain function without a context argument of its own.
// It is cleared before each line is provoked.
QList<Caught> caught;

void catchMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The category pointer may be null and is then recorded as an empty name.
    caught.append({QByteArray(context.category ? context.category : ""), type, text});
}

// A line of the subsystem, as its own code says it where that is easily reached.
enum Line { DeviceLinkLine, PagesLine, ParamDbLine, OrderCodeLine, WizardLine, FirmwareLine };

// Provokes one line. The first two cases write to the category themselves; the others make the
// subsystem's own code speak, mostly by a call that cannot succeed.
void say(Line line, const QString &folder)
{
    switch (line) {
    case DeviceLinkLine:
        qCDebug(lcDeviceLink) << "a device link line";
        break;
    case PagesLine:
        qCDebug(lcPages) << "a pages line";
        break;
    case ParamDbLine: {
        ParamDatabase db;
        // The folder is a fresh temporary one in which nothing creates this file, so loading fails
        // and is logged.
        db.loadTranslations(folder + QStringLiteral("/missing.txt"));
        break;
    }
    case OrderCodeLine:
        OrderCode(QStringLiteral("KX-KF14-AAAAA")).logFields();
        break;
    case WizardLine:
        WizardCalculator().calculate();
        break;
    case FirmwareLine:
        startTftpServer(nullptr);
        break;
    }
}

} // namespace

class tst_LogCategories : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each data row, also after a failed one, so no rule leaks into the
    // next row.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void rulesTurnASubsystemOffAndOn_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shownByDefault");
        QTest::newRow("devicelink") << int(DeviceLinkLine) << "kalvento.devicelink" << int(QtDebugMsg)
                                    << "a device link line" << true;
        QTest::newRow("pages") << int(PagesLine) << "kalvento.pages" << int(QtDebugMsg) << "a pages line" << true;
        QTest::newRow("paramdb") << int(ParamDbLine) << "kalvento.paramdb" << int(QtDebugMsg) << "TRANS RET -1" << true;
        // The order code's fields are for a developer who asks for them.
        QTest::newRow("order code") << int(OrderCodeLine) << "kalvento.paramdb.ordercode" << int(QtDebugMsg)
                                    << "order code:" << false;
        QTest::newRow("wizard") << int(WizardLine) << "kalvento.wizard" << int(QtWarningMsg)
                                << "WizardCalculator: calculate() before setParameters()" << true;
        QTest::newRow("firmware") << int(FirmwareLine) << "kalvento.firmware" << int(QtWarningMsg)
                                  << "TFTP server not started: the folder (none)" << true;
    }
    void rulesTurnASubsystemOffAndOn()
    {
        QFETCH(int, line);
        QFETCH(QString, category);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, shownByDefault);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Rules name the level in words. The table holds just debug and warning lines, so two
        // cases are enough.
        const QString level = type == QtDebugMsg ? QStringLiteral("debug") : QStringLiteral("warning");
        // Whether the line was said under the rules; a line said keeps its level and names its subsystem.
        QList<Caught> lines;
        // Sets the rules, then installs the catching handler just around say(), so that QtTest's
        // own handler is back before a check can print. Lines that match are also collected in
        // lines for the checks at the end.
        const auto said = [&](const QString &rules) {
            QLoggingCategory::setFilterRules(rules);
            caught.clear();
            const QtMessageHandler previous = qInstallMessageHandler(catchMessage);
            say(Line(line), dir.path());
            qInstallMessageHandler(previous);
            bool found = false;
            for (const Caught &message : qAsConst(caught)) {
                // Searches for a part of the text, as the full line may hold more, such as a path,
                // and other messages may be caught with it.
                if (message.text.contains(text)) {
                    lines.append(message);
                    found = true;
                }
            }
            return found;
        };
        QCOMPARE(said(QString()), shownByDefault);
        QVERIFY(!said(category + QLatin1Char('.') + level + QStringLiteral("=false")));
        QVERIFY(!said(category + QStringLiteral("=false")));
        // Also turns on the order code line, which is silent without a rule.
        QVERIFY(said(category + QLatin1Char('.') + level + QStringLiteral("=true")));
        // Another subsystem's rule leaves this one as it is.
        QCOMPARE(said(QStringLiteral("kalvento.shell=false")), shownByDefault);
        // Of two matching rules the later one wins, so the order matters: with the lines swapped,
        // the wildcard would silence this category too.
        QVERIFY(said(QStringLiteral("kalvento.*=false\n") + category + QStringLiteral("=true")));
        // Covers the lines of all calls above. A row shown by default was said in four of the six
        // calls, the order code in two.
        for (const Caught &message : qAsConst(lines)) {
            QCOMPARE(int(message.type), type);
            QCOMPARE(message.category, category.toLatin1());
        }
    }
};

QTEST_MAIN(tst_LogCategories)
#include "tst_logcategories.moc"
