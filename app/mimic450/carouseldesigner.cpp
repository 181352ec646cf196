#include "carouseldesigner.h"

#include "carouselview.h"
#include "settingsfile/packagemembers.h"
#include "shell/base/checkedsave.h"
#include "shell/base/xmldepthlimit.h"
#include "ui_carouseldesigner.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSpacerItem>

namespace {

const QString measurementsKey = QStringLiteral("Measurements");
// mimic.xml holds the mimic's 54 cells and the carousel: far below this.
const qint64 maximumMimicSize = 16 * 1024 * 1024;

// The file's document; false with the reason (line and column for a malformed file) in `error`.
bool parseMimic(const QString &path, QDomDocument *document, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > maximumMimicSize) {
        *error = CarouselDesigner::tr("The file is larger than %1 bytes.").arg(maximumMimicSize);
        return false;
    }
    const QByteArray bytes = file.read(maximumMimicSize + 1);
    QString message;
    int line = 0;
    int column = 0;
    // A file nested deeper than the limit is refused before the DOM reader, which recurses per level.
    if (!XmlDepthLimit::parse(document, bytes, false, &message, &line, &column)) {
        *error = CarouselDesigner::tr("Line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    return true;
}

QDomElement firstMimic(const QDomDocument &document)
{
    return document.elementsByTagName(QStringLiteral("mimic")).item(0).toElement();
}

} // namespace

CarouselDesigner::CarouselDesigner(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CarouselDesigner)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto *row = new QHBoxLayout(ui->scrollWidget);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(ui->pushButton_set, &QPushButton::clicked, this, &CarouselDesigner::setCarousel);
    connect(ui->pushButton_Reset, &QPushButton::clicked, this, &CarouselDesigner::loadCarousel);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &CarouselDesigner::close);
    setStyleSheet(QStringLiteral("QToolButton:!hover {background-color: transparent;}"));
}

CarouselDesigner::~CarouselDesigner() = default;

void CarouselDesigner::setMeasurementNames(const QStringList &names)
{
    m_measurementNames = names;
}

void CarouselDesigner::setMeasurementTexts(const QStringList &texts)
{
    m_measurementTexts = texts;
}

void CarouselDesigner::setViewTypes(const QStringList &keys)
{
    m_viewTypes = keys;
}

void CarouselDesigner::setViewTypeValues(const QStringList &values)
{
    m_viewTypeValues = values;
}

void CarouselDesigner::setViewTypeTexts(const QStringList &texts)
{
    m_viewTypeTexts = texts;
}

void CarouselDesigner::setWorkDirectory(const QString &directory)
{
    m_workDirectory = directory;
}

void CarouselDesigner::clear()
{
    removeAllViews();
    m_measurementNames.clear();
    m_measurementTexts.clear();
    m_viewTypes.clear();
    m_viewTypeValues.clear();
    m_viewTypeTexts.clear();
    m_keptDocument = QDomDocument();
    m_kept = QDomElement();
}

QString CarouselDesigner::mimicPath() const
{
    return PackageMembers::path(m_workDirectory, QStringLiteral("mimic.xml"));
}

void CarouselDesigner::on_toolButton_addView_clicked()
{
    addView(QString());
}

CarouselView *CarouselDesigner::makeView(const QString &selectedText)
{
    if (m_viewCount >= maximumViews)
        return nullptr;
    auto *view = new CarouselView(this, m_viewTypeTexts, selectedText);
    view->setViewTypes(m_viewTypes);
    m_views << view;
    view->setMeasurementItems(m_measurementTexts);
    return view;
}

void CarouselDesigner::addView(const QString &selectedText)
{
    addViewWithMeasurements(selectedText, {}, {});
}

void CarouselDesigner::addViewWithMeasurements(
    const QString &selectedText, const QStringList &texts, const QList<int> &indices)
{
    CarouselView *view = makeView(selectedText);
    if (!view)
        return;
    if (!texts.isEmpty())
        view->setMeasurements(texts, indices);
    connect(view, &CarouselView::removeView, this, &CarouselDesigner::removeView);
    connect(view, &CarouselView::selectionChanged, this, &CarouselDesigner::itemChanged);
    auto *row = static_cast<QHBoxLayout *>(ui->scrollWidget->layout());
    row->insertWidget(m_viewCount + 1, view);
    ++m_viewCount;
    itemChanged();
}

void CarouselDesigner::removeView(CarouselView *view)
{
    if (!m_views.removeAll(view))
        return;
    view->hide();
    view->deleteLater();
    --m_viewCount;
    itemChanged();
}

void CarouselDesigner::removeAllViews()
{
    while (!m_views.isEmpty())
        removeView(m_views.first());
}

void CarouselDesigner::itemChanged()
{
    ui->listWidget->clear();
    for (int i = 0; i < m_viewTypes.size(); ++i) {
        int count = 0;
        for (const CarouselView *view : qAsConst(m_views))
            count += view->viewType() == i ? 1 : 0;
        if (count >= 2 && m_viewTypes.at(i) != measurementsKey) {
            ui->listWidget->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/warning.png")),
                tr("Too many \"%1\"-views selected.").arg(m_viewTypeTexts.value(i))));
        }
    }
}

void CarouselDesigner::readCarouselElement(const QDomElement &carousel)
{
    for (QDomNode child = carousel.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString key = child.firstChild().nodeValue();
        const int type = m_viewTypes.indexOf(key);
        if (key != measurementsKey) {
            if (type >= 0)
                addView(m_viewTypeTexts.value(type));
            continue;
        }
        QStringList texts;
        QList<int> indices;
        for (QDomElement meas = child.firstChildElement(QStringLiteral("meas")); !meas.isNull();
             meas = meas.nextSiblingElement(QStringLiteral("meas"))) {
            texts << meas.attribute(QStringLiteral("text"));
            indices << m_measurementNames.indexOf(meas.text());
        }
        if (type >= 0)
            addViewWithMeasurements(m_viewTypeTexts.value(type), texts, indices);
    }
}

QDomElement CarouselDesigner::carouselElement(QDomDocument &document) const
{
    QDomElement carousel = document.createElement(QStringLiteral("carousel"));
    for (const CarouselView *view : m_views) {
        const int type = view->viewType();
        const QString key = m_viewTypes.value(type);
        QDomElement element = document.createElement(QStringLiteral("type"));
        element.setAttribute(QStringLiteral("name"), m_viewTypeValues.value(type));
        element.appendChild(document.createTextNode(key));
        if (key == measurementsKey) {
            QStringList texts;
            QList<int> indices;
            view->measurements(texts, indices);
            for (int i = 0; i < texts.size(); ++i) {
                QDomElement meas = document.createElement(QStringLiteral("meas"));
                meas.setAttribute(QStringLiteral("text"), texts.at(i));
                meas.appendChild(document.createTextNode(m_measurementNames.value(indices.at(i))));
                element.appendChild(meas);
            }
        }
        carousel.appendChild(element);
    }
    return carousel;
}

void CarouselDesigner::loadCarousel()
{
    qDebug() << "loading carousel....";
    removeAllViews();
    const QString path = mimicPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "mimic.xml file not found";
        return;
    }
    file.close();
    QDomDocument document;
    QString error;
    if (!parseMimic(path, &document, &error)) {
        emit errorOccurred(tr("Could not load carousel. %1").arg(error));
        return;
    }
    QDomElement carousel = document.elementsByTagName(QStringLiteral("carousel")).item(0).toElement();
    if (!carousel.isNull()) {
        readCarouselElement(carousel);
        carousel.parentNode().removeChild(carousel);
    }
    qDebug() << "carousel loaded.";
    emit setStatusMessage(tr("Carousel loaded."));
    const QDomElement mimic = firstMimic(document);
    if (!mimic.isNull()) {
        m_keptDocument = document;
        m_kept = mimic;
    }
}

void CarouselDesigner::setCarousel()
{
    qDebug() << "saving carousel...";
    const QString path = mimicPath();
    // The mimic editor may have rewritten the file since it was read here: its objects as they are now
    // go back with the new carousel. A file that does not parse is left alone.
    QDomDocument current;
    QDomElement base = m_kept;
    if (QFile::exists(path)) {
        QString error;
        if (!parseMimic(path, &current, &error)) {
            emit errorOccurred(tr("Cannot save carousel: %1").arg(error));
            return;
        }
        const QDomElement mimic = firstMimic(current);
        if (!mimic.isNull())
            base = mimic;
    }

    QDomDocument out;
    out.appendChild(
        out.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root
        = base.isNull() ? out.createElement(QStringLiteral("mimic")) : out.importNode(base, true).toElement();
    for (QDomElement old = root.firstChildElement(QStringLiteral("carousel")); !old.isNull();
         old = root.firstChildElement(QStringLiteral("carousel")))
        root.removeChild(old);
    root.appendChild(carouselElement(out));
    out.appendChild(root);

    QString error;
    if (!CheckedSave::write(path, out.toByteArray(1), &error)) {
        qDebug() << "error opening mimic.xml for saving";
        emit errorOccurred(tr("Cannot save carousel: %1").arg(error));
        return;
    }
    qDebug() << "carousel saved.";
    emit setStatusMessage(tr("Carousel saved."));
    loadCarousel();
}

void CarouselDesigner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
