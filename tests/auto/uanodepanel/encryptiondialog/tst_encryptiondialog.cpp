/*
 * Checks the key and certificate upload and the purge question of the panel's dialog, using
 * credentials that the openssl command line makes once in a temporary folder. Each test builds its
 * own panel, finds the dialog and its widgets among the panel's children, clicks a button and
 * reads the panel's signals through a spy. A repeating timer, started during setup, answers the
 * message boxes that a click opens and collects their texts. Tests therefore set the answer first,
 * which also empties the texts, then click, then compare.
 */
#include "uanodepanel.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using uanodepanel::UaNodePanel;

// The dialog is internal to the library; it is driven here through its panel, as the user drives it.
class tst_EncryptionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void upload_data();
    void upload();
    void purgeAsksFirst();

private:
    // Runs in the temporary folder, so the bare file names in the arguments land there. A program
    // that can't start, runs beyond 30 seconds, crashes or exits with a nonzero code gives false.
    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral("openssl"), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(1000);
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Closes each message box with the given answer and keeps its text.
    void answerBoxes(QMessageBox::StandardButton answer)
    {
        m_answer = answer;
        m_texts.clear();
    }

    // Lives as long as the test object, so the generated files serve every row and are deleted at
    // the end.
    QTemporaryDir m_dir;
    QTimer m_closer;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    QStringList m_texts;
};

void tst_EncryptionDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A key pair and a certificate made here, never kept: the matching pair, a stranger's key and PEM forms.
    QVERIFY(openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                     "key.pem", "-out", "cert.pem", "-subj", "/CN=kalvento-test", "-days", "1"}));
    QVERIFY(openssl({"x509", "-in", "cert.pem", "-outform", "DER", "-out", "cert.der"}));
    QVERIFY(openssl({"pkey", "-in", "key.pem", "-outform", "DER", "-out", "key.der"}));
    // Same curve as the first pair, so this key is valid in itself and only the pairing with the
    // certificate can fail.
    QVERIFY(openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-outform", "DER", "-out",
                     "other.der"}));
    QFile junk(file(QStringLiteral("junk.der")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a certificate at all");
    junk.close();

    // Fires inside the event loop a box runs while the click that opened it has not yet returned.
    // Skipping hidden boxes keeps a closed one from being recorded twice, and a box without the
    // wanted button is closed directly so that the test can't hang.
    connect(&m_closer, &QTimer::timeout, this, [this] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            m_texts << box->text();
            if (QAbstractButton *button = box->button(m_answer))
                button->click();
            else
                box->done(QMessageBox::Ok);
        }
    });
    m_closer.start(10);
}

void tst_EncryptionDialog::upload_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("certificate");
    // Part of the expected message; empty means the upload must go through.
    QTest::addColumn<QString>("problem");
    QTest::newRow("matching pair") << "key.der" << "cert.der" << QString();
    QTest::newRow("empty") << QString() << QString() << "Choose both";
    QTest::newRow("key only") << "key.der" << QString() << "Choose both";
    QTest::newRow("missing certificate") << "key.der" << "absent.der" << "cannot be read";
    QTest::newRow("pem certificate") << "key.der" << "cert.pem" << "not a DER-encoded X.509 certificate";
    QTest::newRow("junk certificate") << "key.der" << "junk.der" << "not a DER-encoded X.509 certificate";
    QTest::newRow("certificate as key") << "cert.der" << "cert.der" << "not a DER-encoded private key";
    QTest::newRow("pem key") << "key.pem" << "cert.der" << "not a DER-encoded private key";
    QTest::newRow("stranger's key") << "other.der" << "cert.der" << "does not belong to the certificate";
}

void tst_EncryptionDialog::upload()
{
    QFETCH(QString, key);
    QFETCH(QString, certificate);
    QFETCH(QString, problem);
    UaNodePanel panel;
    QSignalSpy sent(&panel, &UaNodePanel::sendCertificateFiles);
    auto *dialog = panel.findChild<QDialog *>();
    QVERIFY(dialog);
    // An empty name must stay empty, since file() would turn it into the path of the folder
    // itself.
    const QString keyPath = key.isEmpty() ? QString() : file(key);
    const QString certificatePath = certificate.isEmpty() ? QString() : file(certificate);
    dialog->findChild<QLineEdit *>(QStringLiteral("keyPath"))->setText(keyPath);
    dialog->findChild<QLineEdit *>(QStringLiteral("certificatePath"))->setText(certificatePath);
    answerBoxes(QMessageBox::Ok);
    dialog->findChild<QPushButton *>(QStringLiteral("upload"))->click();
    if (problem.isEmpty()) {
        QVERIFY(m_texts.isEmpty());
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), keyPath);
        QCOMPARE(sent.at(0).at(1).toString(), certificatePath);
    } else {
        QCOMPARE(sent.count(), 0);
        QCOMPARE(m_texts.size(), 1);
        QVERIFY2(m_texts.first().contains(problem), qPrintable(m_texts.first()));
    }
    // The fields keep what was typed.
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("keyPath"))->text(), keyPath);
}

// One spy counts across both answers, so a final count of 1 shows that No sent nothing and Yes
// sent the purge once.
void tst_EncryptionDialog::purgeAsksFirst()
{
    UaNodePanel panel;
    QSignalSpy purged(&panel, &UaNodePanel::purgeCertificateFiles);
    auto *purge = panel.findChild<QDialog *>()->findChild<QPushButton *>(QStringLiteral("purge"));
    answerBoxes(QMessageBox::No);
    purge->click();
    QCOMPARE(m_texts.size(), 1);
    QCOMPARE(purged.count(), 0);
    answerBoxes(QMessageBox::Yes);
    purge->click();
    QCOMPARE(purged.count(), 1);
}

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(tst_EncryptionDialog)
#include "tst_encryptiondialog.moc"
