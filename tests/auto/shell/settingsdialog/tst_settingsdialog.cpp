/*
 * Drives the settings dialog through its form widgets and compares what it shows, stores and
 * restores with fixed expectations. A typical test builds a dialog, changes fields, then calls
 * storeValues() or reject() and reads the result back from the form, the dialog's members or
 * QSettings. Theme files and certificates are generated during the run, so no data files are
 * needed for them. Some state outlives a dialog: the edition, the certificate setting, the link's
 * default CA and the event time spec. init() resets only the edition; the tests that change the
 * others reset those themselves, which keeps the tests independent of their order.
 */
#include "base/appglobals.h"
#include "base/colorsettings.h"
#include "devicelink/kxtlssocket.h"
#include "shell/settingsdialog.h"
#include "shell/shortcutedit.h"
#include "ui_settingsdialog.h"

#include <QDataStream>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

// A self-signed certificate made for the test; `commonName` may be empty.
X509 *makeCertificate(const char *commonName)
{
    // The caller owns the returned certificate and must release it with X509_free().
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Offsets in seconds from now: the certificate is valid from this moment for one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    // This is the certificate's own name object, not a copy, so the entries added below go
    // straight into the certificate and the pointer must not be freed.
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Test Org"), -1, -1, 0);
    // Without a common name the subject holds only the organization. connectionDetails() uses that
    // to see the dialog fall back to a numbered title.
    if (commonName && *commonName)
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1,
                                   -1, 0);
    // The issuer is a copy of the subject, which makes the certificate self-signed; it has to be
    // taken after the last subject entry was added.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert, key, EVP_sha256());
    // The certificate keeps its own hold on the public key, so the key can be released here.
    EVP_PKEY_free(key);
    return cert;
}

// Accepts the next modal message box and sets `seen`. Call it before the action that opens the
// box: the box blocks the caller, and the timer fires inside the box's own event loop. `seen` must
// stay valid until a box has been closed.
void closeNextMessageBox(bool *seen)
{
    QTimer::singleShot(0, [seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *seen = true;
            // Ends the box's event loop, so the blocked call in the test continues.
            box->accept();
            return;
        }
        // No box is up yet, so look again on the next pass of the event loop.
        closeNextMessageBox(seen);
    });
}

} // namespace

class tst_SettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. editions() ends with another edition set, which
    // would otherwise change the tabs and languages that later tests count.
    void init() { setEdition(EditionOwn); }

    void colorThemeFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loads");
        QByteArray theme;
        {
            // Two entries differ from the defaults, at index 0 and index 10, so a loaded theme can
            // be told from the colours the dialog already had.
            ColorSettings other = ColorSettings::defaults();
            other[0] = QColor(10, 20, 30);
            other[10] = QColor(Qt::red);
            QDataStream out(&theme, QIODevice::WriteOnly);
            out << other;
        }
        // The short rows and the comparison after saving cut at this size. It fits eleven colours,
        // 0 to 10, of 11 bytes each: QColor streams one byte for its kind and five 16-bit values.
        QCOMPARE(theme.size(), 121);
        QByteArray invalid;
        {
            // A default-constructed set, unlike defaults(), is expected to be refused on loading.
            QDataStream out(&invalid, QIODevice::WriteOnly);
            out << ColorSettings();
        }
        QTest::newRow("a whole theme") << theme << true;
        QTest::newRow("bytes after it are ignored") << theme + "tail" << true;
        QTest::newRow("short") << theme.left(60) << false;
        QTest::newRow("one byte short") << theme.left(120) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The length is that of a whole theme, so this row must fail on its content and not on its
        // size.
        QTest::newRow("garbage") << QByteArray(121, '\x07') << false;
        QTest::newRow("colours of no kind") << invalid << false;
    }
    void colorThemeFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const QString path = dir.filePath("theme.kxc");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        // Closing flushes the buffered bytes to disk before the dialog opens the same path.
        file.close();
        SettingsDialog d;
        d.setColors(ColorSettings::defaults());
        QPushButton *apply = d.apply();
        // Switched off first, so that an enabled button below can only come from the load.
        apply->setEnabled(false);
        bool told = false;
        // Armed before the load, which blocks while its message is shown, and only for rows that
        // fail: without a box to close, the timer would keep renewing itself.
        if (!loads)
            closeNextMessageBox(&told);
        QCOMPARE(d.loadColorsFile(path), loads);
        QCOMPARE(told, !loads);
        QCOMPARE(apply->isEnabled(), loads);
        if (!loads) {
            // The colours stay as they were.
            QVERIFY(d.colors() == ColorSettings::defaults());
            return;
        }
        QCOMPARE(d.colors()[0], QColor(10, 20, 30));
        QCOMPARE(d.colors()[10], QColor(Qt::red));
        // Saved again, the theme is the same file.
        const QString again = dir.filePath("again.kxc");
        QVERIFY(d.saveColorsFile(again));
        QFile saved(again);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Only the theme's 121 bytes are written back; for the row with "tail" the four extra
        // bytes are gone.
        QCOMPARE(saved.readAll(), content.left(121));
    }

    void construction()
    {
        SettingsDialog d;
        Ui_SettingsDialog *f = d.form();
        QCOMPARE(f->spinBox_Uint->minimum(), 250);
        QCOMPARE(f->horizontalSlider_Uint->minimum(), 250);
        QVERIFY(f->comboBox_GaugeType->isHidden());
        QVERIFY(f->widget_temppath->isHidden());
        QVERIFY(!d.apply()->isEnabled());
        QCOMPARE(f->comboBox_Language->count(), 5);
        QCOMPARE(f->tabWidget->count(), 4);
        QCOMPARE(d.port(), 1551);
        // Display position 8 and 19 are both "Mimic Editor": F6 for the older series, F5 for the 450 series.
        QCOMPARE(d.shortcutFields().at(8)->text(), QString("F6"));
        QCOMPARE(d.shortcutFields().at(9)->text(), QString("F7"));
        QCOMPARE(d.shortcutFields().at(19)->text(), QString("F5"));
        // This is the order of an untouched dialog, all three suites checked; cipherSuites() below
        // relies on it.
        QCOMPARE(d.cipherSuites(), QStringList({"TLS_CHACHA20_POLY1305_SHA256", "TLS_AES_128_GCM_SHA256",
                                                "TLS_AES_256_GCM_SHA384"}));
    }

    // The two mimic editors' rows of the shortcut list are told apart by the series they edit.
    void mimicShortcutRowsNamed()
    {
        SettingsDialog d;
        QStringList mimic;
        for (QLabel *label : d.findChildren<QLabel *>()) {
            if (label->text().startsWith("Mimic Editor"))
                mimic << label->text();
        }
        // Sorted so that the comparison does not depend on the order in which the labels were
        // created.
        mimic.sort();
        QCOMPARE(mimic, QStringList({"Mimic Editor (400 series)", "Mimic Editor (450 series)"}));
    }

    void editions()
    {
        // The edition has to be set before the dialog is constructed, as the tabs are counted
        // right afterwards. This edition has three tabs instead of four, with encryption last at
        // index 2, so index 3 is out of range.
        setEdition(EditionOrvo);
        SettingsDialog orvo;
        QCOMPARE(orvo.form()->tabWidget->count(), 3);
        QCOMPARE(orvo.form()->tabWidget->widget(2), orvo.form()->tab_Encryption);
        orvo.setCurrentTab(3); // no such tab: unchanged
        QCOMPARE(orvo.form()->tabWidget->currentIndex(), 0);
        setEdition(EditionSalvint);
        SettingsDialog salvint;
        QCOMPARE(salvint.form()->comboBox_Language->count(), 1);
        QCOMPARE(salvint.form()->comboBox_Language->itemText(0), QString("English"));
    }

    void storeAndCancel()
    {
        SettingsDialog d;
        Ui_SettingsDialog *f = d.form();
        d.setPaths("/a", "/b", "/c");
        d.setUpdateInterval(1000);
        // Takes the values that reject() goes back to; everything typed after this line is meant
        // to be lost.
        d.storeValues();
        f->lineEdit_SettingsPath->setText("/x");
        f->lineEdit_DRPath->setText("/y");
        f->lineEdit_TempPath->setText("/z");
        f->spinBox_Uint->setValue(4000);
        QCOMPARE(f->horizontalSlider_Uint->value(), 4000);
        f->checkBox_timespec_utc->setChecked(true);
        d.shortcutFields().at(19)->setText("F4");
        QVERIFY(d.apply()->isEnabled());
        d.reject();
        QCOMPARE(f->lineEdit_SettingsPath->text(), QString("/a"));
        // The tool tip repeats the path, so Cancel has to restore it along with the text.
        QCOMPARE(f->lineEdit_TempPath->toolTip(), QString("/c"));
        QCOMPARE(f->spinBox_Uint->value(), 1000);
        QCOMPARE(d.shortcutFields().at(19)->text(), QString("F5"));
        QVERIFY(f->checkBox_timespec_utc->isChecked()); // no stored copy: kept for the next OK

        d.shortcutFields().at(19)->setText("F4");
        f->lineEdit_Port->setText("");
        d.storeValues();
        // Display position and storage index differ: the field at position 19 is stored as
        // shortcuts[9].
        QCOMPARE(d.shortcuts[9], QString("F4"));
        // An empty port field is stored as 0, not as the default 1551.
        QCOMPARE(d.port(), 0);
        // The UTC box stayed checked through the Cancel above, so this storeValues() turned it
        // into the time spec 1. The value is global and is reset on the next line for the other
        // tests.
        QCOMPARE(eventTimeSpec(), 1);
        setEventTimeSpec(0);

        // The format changes at once, without storeValues().
        d.setDateIndex(7);
        QCOMPARE(d.dateFormat, QString("dd.MM.yyyy"));
        d.setDateIndex(2);
        QCOMPARE(d.dateFormat, QString("yyyy-MM-dd"));
    }

    // The root certificate file has its field: OK or Apply stores it in the setting the link reads, an
    // empty field removes it (the built-in certificate), Cancel puts the stored one back.
    void caCertificateFile()
    {
        const QString key = QLatin1String(KxTlsSocket::CaSettingKey);
        // Written before the dialog exists, because the field is filled during construction.
        QSettings().setValue(key, "/etc/old.pem");
        SettingsDialog d;
        auto *field = d.findChild<QLineEdit *>("lineEdit_caCertFile");
        QVERIFY(field);
        QCOMPARE(field->text(), QString("/etc/old.pem"));
        field->setText("/etc/relays-ca.pem");
        QVERIFY(d.apply()->isEnabled());
        d.apply()->click();
        QCOMPARE(QSettings().value(key).toString(), QString("/etc/relays-ca.pem"));
        QCOMPARE(d.caCertFile(), QString("/etc/relays-ca.pem"));
        field->setText("/tmp/other.pem");
        // Cancel returns to the path that Apply stored last, not to the one the dialog was opened
        // with.
        d.reject();
        QCOMPARE(field->text(), QString("/etc/relays-ca.pem"));
        field->clear();
        d.storeValues();
        QVERIFY(!QSettings().contains(key));
    }

    // The page says which root certificate the link trusts for this run: one given with --ca-file
    // overrides the setting's file and the built-in one, and the page must not claim otherwise.
    void caCertificateInUse()
    {
        QTemporaryDir dir;
        X509 *root = makeCertificate("Relays Root");
        BIO *bio = BIO_new(BIO_s_mem());
        QVERIFY(PEM_write_bio_X509(bio, root) == 1);
        char *data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // BIO_get_mem_data() gives a pointer into the BIO's own memory, so the bytes are copied
        // before BIO_free().
        const QByteArray rootPem(data, int(length));
        BIO_free(bio);
        X509_free(root);
        const QString settingFile = dir.filePath("setting-root.pem");
        QFile file(settingFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(rootPem) == rootPem.size());
        file.close();
        const QString key = QLatin1String(KxTlsSocket::CaSettingKey);

        struct Case
        {
            QString setting;
            QString commandLine;
            QString placeholder;
            QStringList words;
        };
        // In order: nothing set, a setting file, a setting file overridden by the command line,
        // and a setting file that does not exist. The last must report "none" and not the built-in
        // certificate. "/run/given-root.pem" is only a name to display: the test never creates it
        // and passes the certificate's bytes directly.
        const Case cases[] = {
            {QString(), QString(), "Built-in root certificate",
                {"Root certificate in use: ", "built into the program"}},
            {settingFile, QString(), "Built-in root certificate",
                {"Root certificate in use: \"Relays Root\", from the CA file " + settingFile}},
            {settingFile, "/run/given-root.pem", "For this run: /run/given-root.pem (--ca-file)",
                {"Root certificate in use: \"Relays Root\", from /run/given-root.pem, given with --ca-file for this "
                 "run "
                 "only"}},
            {dir.filePath("missing.pem"), QString(), "Built-in root certificate",
                {"Root certificate in use: none", "missing.pem"}},
        };
        for (const Case &c : cases) {
            if (c.setting.isEmpty())
                QSettings().remove(key);
            else
                QSettings().setValue(key, c.setting);
            // Set for each case before its dialog is built. The empty value matters for the last
            // case, which would otherwise still show the override of the case before it.
            KxTlsSocket::setDefaultCaCertificate(c.commandLine.isEmpty() ? QByteArray() : rootPem, c.commandLine);
            SettingsDialog d;
            auto *field = d.findChild<QLineEdit *>("lineEdit_caCertFile");
            auto *inUse = d.findChild<QLabel *>("label_caInUse");
            QVERIFY(field && inUse);
            QCOMPARE(field->placeholderText(), c.placeholder);
            for (const QString &w : c.words)
                QVERIFY2(inUse->text().contains(w), qPrintable(inUse->text()));
        }
        // The default certificate belongs to the class and not to a dialog, so it would stay in
        // force for later tests.
        KxTlsSocket::setDefaultCaCertificate(QByteArray());
        QSettings().remove(key);
    }

    void languageChangeKeepsTheUsersValues_data()
    {
        QTest::addColumn<bool>("otherLanguage");
        QTest::newRow("the same language again") << false;
        QTest::newRow("another language") << true;
    }
    void languageChangeKeepsTheUsersValues()
    {
        QFETCH(bool, otherLanguage);
        SettingsDialog d;
        Ui_SettingsDialog *f = d.form();
        d.setPort(2020);
        d.setPaths("/a", "/b", "/c");
        // Typed but not stored: a retranslation that refilled the fields from the stored values
        // would bring back "/b".
        f->lineEdit_DRPath->setText("/typed");
        d.setDateIndex(2);
        // Filling fields again during a retranslation could enable Apply although the user changed
        // nothing; the check below needs it off to notice.
        d.apply()->setEnabled(false);
        // A text only a retranslation would replace.
        d.setWindowTitle("Custom");
        QTranslator finnish;
        if (otherLanguage) {
#ifdef KX_TEST_QM
            // KX_TEST_QM is the path of the compiled translation, given by the build. Without it
            // the other-language row is skipped and the same-language row still runs.
            QVERIFY(finnish.load(QStringLiteral(KX_TEST_QM)));
            QVERIFY(QCoreApplication::installTranslator(&finnish));
#else
            QSKIP("Qt Linguist tools are not installed");
#endif
        }
        // What every installed translator sends each window, at start-up too.
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers directly, so the texts can be compared on the next line without
        // running the event loop.
        QCoreApplication::sendEvent(&d, &change);
        QCOMPARE(f->label->text(), otherLanguage ? QString("Portti:") : QString("Port:"));
        // The same language again changes no text.
        QCOMPARE(d.windowTitle(), otherLanguage ? QString("Asetukset") : QString("Custom"));
        QCOMPARE(f->lineEdit_Port->text(), QString("2020"));
        QCOMPARE(f->lineEdit_DRPath->text(), QString("/typed"));
        QCOMPARE(f->comboBox_dateFormat->currentIndex(), 2);
        QVERIFY(!d.apply()->isEnabled());
        // Storing after the retranslation shows that the kept texts are also the values the dialog
        // takes over.
        d.storeValues();
        QCOMPARE(d.port(), 2020);
        QCOMPARE(d.drFilesPath, QString("/typed"));
        // Back to the program's own texts.
        QCoreApplication::removeTranslator(&finnish);
        QCoreApplication::sendEvent(&d, &change);
        QCOMPARE(f->label->text(), QString("Port:"));
        QCOMPARE(f->lineEdit_Port->text(), QString("2020"));
    }

    void cipherSuites()
    {
        SettingsDialog d;
        // The chosen suites move to the top of the list and the rest follow in their former order:
        // from ChaCha20, AES-128, AES-256 to AES-256, ChaCha20, AES-128.
        d.setCipherSuites({"TLS_AES_256_GCM_SHA384"});
        QCOMPARE(d.cipherSuites(), QStringList({"TLS_AES_256_GCM_SHA384"}));
        const QListWidget &list = d.cipherSuiteWidget();
        QCOMPARE(list.item(0)->text(), QString("TLS_AES_256_GCM_SHA384"));
        QCOMPARE(list.item(1)->text(), QString("TLS_CHACHA20_POLY1305_SHA256"));
        QCOMPARE(list.item(2)->text(), QString("TLS_AES_128_GCM_SHA256"));

        SettingsDialog other;
        other.setCipherSuites({"NO_SUCH_SUITE"});
        // If no given name is known, all three suites are in use again and not none.
        QCOMPARE(other.cipherSuites().size(), 3);

        // The last checked suite cannot be unchecked.
        bool seen = false;
        // Armed first, since unchecking the item opens the message box before setCheckState()
        // returns.
        closeNextMessageBox(&seen);
        const_cast<QListWidget &>(list).item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(seen);
        QCOMPARE(d.cipherSuites(), QStringList({"TLS_AES_256_GCM_SHA384"}));
    }

    void connectionDetails()
    {
        SettingsDialog d;
        d.setConnectionParameters("TLSv1.3 (x) TLS_AES_128_GCM_SHA256 (y) X25519");
        // The line breaks come after each closing bracket, not at every space.
        QCOMPARE(d.connectionParametersText(), QString("TLSv1.3 (x)\nTLS_AES_128_GCM_SHA256 (y)\nX25519"));
        d.setConnectionParameters(QString());
        QCOMPARE(d.connectionParametersText(), QString("No connection parameters"));

        // Known short keys are replaced by their long names and "UID" is kept as it is. Of the two
        // "O" entries the later one wins.
        const QMap<QString, QString> name = SettingsDialog::parseX509Name("/C=FI/O=Tovenz/CN=relay 7/UID=u1/O=Last");
        QCOMPARE(name.value("Country"), QString("FI"));
        QCOMPARE(name.value("Common Name"), QString("relay 7"));
        QCOMPARE(name.value("UID"), QString("u1"));
        QCOMPARE(name.value("Organization"), QString("Last"));

        X509 *leaf = makeCertificate(nullptr);
        X509 *root = makeCertificate("Test Root");
        // The second list holds one verification code per certificate, in the same order.
        d.setServerCertificates({leaf, root}, {0, 19});
        const QStandardItemModel &model = d.certificates();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.item(0, 0)->text(), QString("Certificate 1"));
        QCOMPARE(model.item(0, 1)->text(), QString("(0) Ok"));
        QCOMPARE(model.item(1, 0)->text(), QString("Test Root"));
        QVERIFY(model.item(1, 1)->text().startsWith("(19) "));
        QStandardItem *top = model.item(0, 0);
        QStringList rows;
        for (int r = 0; r < top->rowCount(); ++r)
            rows << top->child(r, 0)->text();
        QCOMPARE(rows, QStringList({"Issued on", "Expires on", "Subject", "Issuer", "Type", "Pubkey SHA-256"}));
        const QString digest = top->child(5, 1)->text();
        const QStringList lines = digest.split('\n');
        // A SHA-256 digest has 32 bytes, shown as two lines of 16 colon-separated pairs. The first
        // line must not end in a colon, which would make split() return 17 parts.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).split(':').size(), 16);
        QVERIFY(!lines.at(0).endsWith(':'));

        // A code vector of the wrong size shows no status at all.
        d.setServerCertificates({leaf, root}, {0});
        QCOMPARE(d.certificates().item(0, 1)->text(), QString());
        d.setServerCertificates({}, {});
        QCOMPARE(d.certificates().rowCount(), 0);
        // The test still owns both certificates, having passed the same pointers to the dialog
        // twice, and frees them after the dialog was given an empty list.
        X509_free(leaf);
        X509_free(root);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(tst_SettingsDialog)
#include "tst_settingsdialog.moc"
