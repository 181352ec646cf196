/*
 * Builds an about box whose logo, credits and link depend on the edition. The constructor picks
 * the logo and sets the HTML from aboutText, which joins the version, the compile time and the
 * credits. The final height is settled in showEvent, because the text's height depends on fonts
 * that may change after construction.
 */
#include "aboutdialog.h"

#include "base/appglobals.h"
#include "ui_aboutdialog.h"

#include <QLayout>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtMath>

#ifndef KX_BUILD_TAG
// Stands in when the build defines no tag; versionText compares against this exact word to leave
// the tag out.
#define KX_BUILD_TAG "unknown"
#endif
#ifndef KX_PROJECT_VERSION
#define KX_PROJECT_VERSION "unknown"
#endif

namespace {

// The credit line of an edition: label is the text before the link and site its target.
struct Creator
{
    const char *label;
    const char *site;
    // True shows the address itself as the link text, false shows the maker's name.
    bool siteAsText;
};

const char *const kMakerSite = "https://www.tovenz.example";

Creator creatorFor(int edition)
{
    switch (edition) {
    case EditionLumo:
        return {"LUMO", "https://www.lumo.example", true};
    case EditionVarda:
        return {"VARDA", "https://www.varda.example", true};
    case EditionSalvint:
        return {"Salvint", "https://www.salvint.example", true};
    default:
        return {"Created by", kMakerSite, false};
    }
}

// Returns a resource path, or null for an edition without an entry; the constructor then leaves
// the label's pixmap as the form set it.
const char *logoFor(int edition)
{
    switch (edition) {
    case EditionOwn:
        return ":/images/a.png";
    case EditionLumo:
        return ":/images/lumo.png";
    case EditionOrvo:
        return ":/images/orvo.png";
    case EditionSalvint:
        return ":/images/salvint.png";
    default:
        return nullptr;
    }
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_AboutDialog)
{
    ui->setupUi(this);
    const int ed = edition();
    if (ed == EditionVarda)
        ui->label_logo->setPixmap(QPixmap());
    else if (const char *logo = logoFor(ed))
        ui->label_logo->setPixmap(QPixmap(QString::fromLatin1(logo)).scaledToWidth(130, Qt::SmoothTransformation));
    ui->label_logo->setFixedWidth(136);
    ui->label_logo->setScaledContents(false);
    setFixedSize(420, 280);
    ui->textBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Must come before setHtml, since a default style sheet applies only to HTML set after it.
    ui->textBrowser->document()->setDefaultStyleSheet(QStringLiteral("a {color: #55b9fa;}"));
    ui->textBrowser->setHtml(aboutText(ed));
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

QString AboutDialog::projectVersion()
{
    return QStringLiteral(KX_PROJECT_VERSION);
}

QString AboutDialog::buildTag()
{
    return QStringLiteral(KX_BUILD_TAG);
}

// Version "2.1" with tag "b7" gives "2.1 (b7)"; an empty tag, "unknown" or a second "2.1" gives
// plain "2.1".
QString AboutDialog::versionText(const QString &version, const QString &tag)
{
    if (tag.isEmpty() || tag == version || tag == QLatin1String("unknown"))
        return version;
    return QStringLiteral("%1 (%2)").arg(version, tag);
}

QString AboutDialog::aboutText(int edition)
{
    // Escaped because the version is placed inside HTML, where a "<" or "&" would be read as
    // markup.
    const QString version = versionText(projectVersion(), buildTag()).toHtmlEscaped();
    // __DATE__ pads a one-digit day with an extra space, which simplified() folds into one. Date
    // and time are those of compiling this source file.
    const QString date = QStringLiteral(__DATE__).simplified();
    const QString time = QStringLiteral(__TIME__);
    const QString sevenZip = QStringLiteral(
        "<p><font face=\"Verdana\" size=\"3\"><i>This application uses 7-zip. 7-zip is licensed under the "
        "<a href=\"https://www.gnu.org/licenses/lgpl-3.0.html\">GNU LGPL license</a>.<br>"
        "<a href=\"https://www.7-zip.org\">www.7-zip.org</a></i></font></p>");
    // This edition returns early, so its text has neither the Qt line nor a creator line.
    if (edition == EditionOrvo) {
        return tr("<h3>%1 %2</h3><br>Build time: %3 %4") .arg(productName(), version, date, time)
               + sevenZip;
    }
    const Creator creator = creatorFor(edition);
    const QString site = QString::fromLatin1(creator.site);
    const QString linkText = creator.siteAsText ? site : QStringLiteral("Tovenz");
    // The numbers follow the argument order, not the order in the text. The single multi-argument
    // call fills all places in one pass, so a "%1" inside a value is not replaced again.
    return tr("<h3>%1 %5</h3><br>Build time: %6 %7"
              "<p><font face=\"Verdana\" size=\"3\"><i>Created in <a href=\"https://www.qt.io\">Qt</a></i></font></p>"
              "<p><font face=\"Verdana\" size=\"3\"><i>%4: <a href=\"%2\">%3</a></i></font></p>")
               .arg(productName(), site, linkText, QString::fromLatin1(creator.label), version, date, time)
           + sevenZip;
}

void AboutDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("About Kalvento"));
        ui->pushButton->setText(tr("Close"));
    }
}

void AboutDialog::showEvent(QShowEvent *event)
{
    // The style sheet the window sets after construction decides the fonts, so the text is measured
    // only now; the box keeps its width and takes the height the text needs, never less than its own.
    ensurePolished();
    QTextBrowser *browser = ui->textBrowser;
    browser->ensurePolished();
    // Brings the geometry up to date first, as the viewport's width decides where the text wraps.
    layout()->activate();
    QTextDocument *doc = browser->document();
    doc->setTextWidth(browser->viewport()->width());
    // The document height is rounded up, then the frame at top and bottom and two spare pixels are
    // added: 150.3 with a frame of 1 gives 155.
    const int needed = qCeil(doc->size().height()) + 2 * browser->frameWidth() + 2;
    if (needed > browser->height()) {
        browser->setMinimumHeight(needed);
        layout()->invalidate();
        // The constructor fixed the size, so the dialog grows only through a new fixed size; qMax
        // keeps it from shrinking.
        setFixedSize(width(), qMax(height(), layout()->totalMinimumSize().height()));
        layout()->activate();
    }
    QDialog::showEvent(event);
}

void AboutDialog::on_pushButton_clicked()
{
    close();
}
