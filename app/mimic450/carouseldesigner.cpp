/*
 * Shows the carousel of mimic.xml as a row of view widgets and writes them back into that file.
 * Loading parses the file and adds a CarouselView per usable entry; saving builds a carousel
 * element from the views, puts it into the file's mimic element and loads the file again. Views
 * refer to types and measurements by index into the relay's lists with the kept entries appended,
 * so the lists have to be set before loading and keep their order while views exist. Unsaved work
 * is found by comparing the carousel's present text with the one taken at the last load.
 */
#include "carouseldesigner.h"

#include "carouselview.h"
#include "mimic450log.h"
#include "settingsfile/packagemembers.h"
#include "base/checkedsave.h"
#include "base/xmldepthlimit.h"
#include "ui_carouseldesigner.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSpacerItem>

namespace {

// The one key whose views carry meas children and may occur twice without a warning. CarouselView
// compares with the same literal to show its rows, so both have to change together.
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
    // The read is capped as well, so a file that grows after the size check cannot bring in more
    // than one byte above the limit.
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

// Gives a null element when the document has no mimic, since item(0) of an empty list is a null
// node; both callers test isNull().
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
    // The two expanding spacers stay at the ends of the row and centre the views between them;
    // addViewWithMeasurements counts on the first one when it works out where to insert.
    auto *row = new QHBoxLayout(ui->scrollWidget);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(ui->pushButton_set, &QPushButton::clicked, this, &CarouselDesigner::setCarousel);
    connect(ui->pushButton_Reset, &QPushButton::clicked, this, &CarouselDesigner::loadCarousel);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &CarouselDesigner::close);
    // Without a border of its own a transparent tool button is drawn on black by some styles.
    setStyleSheet(QStringLiteral("QToolButton:!hover {background-color: transparent; border: none;}"));
}

// Defined here because the unique_ptr needs the complete Ui::CarouselDesigner to delete it, and
// the header just declares that class.
CarouselDesigner::~CarouselDesigner() = default;

// This and the setters below just store their argument. A view gets its texts when it is created,
// so views already shown keep their old entries until loadCarousel rebuilds them.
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
    // The views go first, because removing one runs itemChanged, which still looks up the
    // remaining views' indices in the lists.
    removeAllViews();
    m_measurementNames.clear();
    m_measurementTexts.clear();
    m_viewTypes.clear();
    m_viewTypeValues.clear();
    m_viewTypeTexts.clear();
    m_keptDocument = QDomDocument();
    m_kept = QDomElement();
    // A null text means that nothing has been read, so hasUnsavedWork answers false until the next
    // load.
    m_savedCarousel = QString();
}

QString CarouselDesigner::carouselText() const
{
    QDomDocument document;
    document.appendChild(carouselElement(document));
    return document.toString();
}

// The text of a carousel without views is not null, so views added after loading from a missing
// file do count as unsaved.
bool CarouselDesigner::hasUnsavedWork() const
{
    return !m_savedCarousel.isNull() && carouselText() != m_savedCarousel;
}

QString CarouselDesigner::packageEditorName() const
{
    return tr("Carousel Designer");
}

// setCarousel returns nothing, so success is read from its effect: a completed save loads the file
// again and renews the saved text, while a failed one returns early and leaves the earlier text in
// place.
bool CarouselDesigner::takeInPackageWork()
{
    setCarousel();
    return !hasUnsavedWork();
}

QString CarouselDesigner::mimicPath() const
{
    return PackageMembers::path(m_workDirectory, QStringLiteral("mimic.xml"));
}

// setupUi connects this slot through its name, so it has to be renamed together with the button.
void CarouselDesigner::on_toolButton_addView_clicked()
{
    addView(QString());
}

// The relay's lists followed by what a read file held that they lack: such a view type or measurement
// is offered like the others, under its name and a note, and written back as it was read.
QStringList CarouselDesigner::viewTypes() const
{
    return m_viewTypes + m_keptTypes;
}

// Cut or padded to the number of relay types, so that a kept value has the same index as its key.
// With 3 types and 2 values, the third value is empty and the first kept one has index 3, as in
// viewTypes().
QStringList CarouselDesigner::viewTypeValues() const
{
    QStringList values = m_viewTypeValues.mid(0, m_viewTypes.size());
    while (values.size() < m_viewTypes.size())
        values << QString();
    return values + m_keptTypeValues;
}

// Aligned like the values, but a missing text is replaced by the key, so the selector has
// something to show.
QStringList CarouselDesigner::viewTypeTexts() const
{
    QStringList texts = m_viewTypeTexts.mid(0, m_viewTypes.size());
    while (texts.size() < m_viewTypes.size())
        texts << m_viewTypes.at(texts.size());
    for (const QString &key : m_keptTypes)
        texts << tr("%1 (not offered by the relay)").arg(key);
    return texts;
}

QStringList CarouselDesigner::measurementNames() const
{
    return m_measurementNames + m_keptMeasurements;
}

QStringList CarouselDesigner::measurementTexts() const
{
    QStringList texts = m_measurementTexts.mid(0, m_measurementNames.size());
    while (texts.size() < m_measurementNames.size())
        texts << m_measurementNames.at(texts.size());
    for (const QString &name : m_keptMeasurements)
        texts << tr("%1 (not offered by the relay)").arg(name);
    return texts;
}

// Creates and fills a view without connecting it, so the selectionChanged sent by setViewTypes
// does not reach itemChanged yet. Returns null once maximumViews is reached. The view is in
// m_views at once, but m_viewCount follows when addViewWithMeasurements has placed it.
CarouselView *CarouselDesigner::makeView(const QString &selectedText)
{
    if (m_viewCount >= maximumViews)
        return nullptr;
    auto *view = new CarouselView(this, viewTypeTexts(), selectedText);
    view->setViewTypes(viewTypes());
    m_views << view;
    view->setMeasurementItems(measurementTexts());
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
    // Index 0 is the leading spacer: with 2 views present the new one goes to index 3, behind them
    // and before the trailing spacer.
    row->insertWidget(m_viewCount + 1, view);
    ++m_viewCount;
    itemChanged();
}

void CarouselDesigner::removeView(CarouselView *view)
{
    // A view no longer in the list is ignored, so a second request for it does not lower the count
    // again.
    if (!m_views.removeAll(view))
        return;
    view->hide();
    // The call can come from the view's own signal, so the view has to outlive that emission.
    view->deleteLater();
    --m_viewCount;
    itemChanged();
}

void CarouselDesigner::removeAllViews()
{
    while (!m_views.isEmpty())
        removeView(m_views.first());
    // The kept lists are emptied last: until then the remaining views may hold indices into them,
    // and itemChanged runs after each removal.
    m_keptTypes.clear();
    m_keptTypeValues.clear();
    m_keptMeasurements.clear();
}

QStringList CarouselDesigner::keptNames() const
{
    QStringList names;
    for (const QString &key : m_keptTypes)
        names << tr("view type \"%1\"").arg(key);
    for (const QString &name : m_keptMeasurements)
        names << tr("measurement \"%1\"").arg(name);
    return names;
}

void CarouselDesigner::itemChanged()
{
    ui->listWidget->clear();
    const QStringList keys = viewTypes();
    const QStringList texts = viewTypeTexts();
    for (int i = 0; i < keys.size(); ++i) {
        int count = 0;
        for (const CarouselView *view : qAsConst(m_views))
            count += view->viewType() == i ? 1 : 0;
        // Two views of type Clock give a warning, two of type Measurements do not. The warnings do
        // not stop a save.
        if (count >= 2 && keys.at(i) != measurementsKey) {
            ui->listWidget->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/warning.png")),
                tr("Too many \"%1\"-views selected.").arg(texts.value(i))));
        }
        if (count >= 1 && i >= m_viewTypes.size()) {
            ui->listWidget->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/warning.png")),
                tr("The relay does not offer the view type \"%1\"; the view is kept as read.").arg(keys.at(i))));
        }
    }
    for (int k = 0; k < m_keptMeasurements.size(); ++k) {
        // Kept measurements follow the relay's in measurementNames(): with 20 relay names, the
        // first kept one has index 20.
        const int index = m_measurementNames.size() + k;
        bool used = false;
        for (const CarouselView *view : qAsConst(m_views)) {
            QStringList rowTexts;
            QList<int> indices;
            view->measurements(rowTexts, indices);
            // The rows keep their selection when a view's type is changed, so they count just
            // while the type is Measurements.
            used = used || (keys.value(view->viewType()) == measurementsKey && indices.contains(index));
        }
        if (used) {
            ui->listWidget->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/warning.png")),
                tr("The relay does not offer the measurement \"%1\"; it is kept as read.")
                    .arg(m_keptMeasurements.at(k))));
        }
    }
}

// Adds to the views present, which is why loadCarousel empties them first. Entries become views in
// file order, until makeView refuses more.
void CarouselDesigner::readCarouselElement(const QDomElement &carousel)
{
    // First what the relay's lists lack, so that every view offers it.
    for (QDomNode child = carousel.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // The key is the text in front of any meas children; the element's text() would run their
        // names into it.
        const QString key = child.firstChild().nodeValue();
        if (!key.isEmpty() && !m_viewTypes.contains(key) && !m_keptTypes.contains(key)) {
            m_keptTypes << key;
            m_keptTypeValues << child.toElement().attribute(QStringLiteral("name"));
        }
        if (key != measurementsKey)
            continue;
        for (QDomElement meas = child.firstChildElement(QStringLiteral("meas")); !meas.isNull();
             meas = meas.nextSiblingElement(QStringLiteral("meas"))) {
            const QString name = meas.text();
            if (!name.isEmpty() && !m_measurementNames.contains(name) && !m_keptMeasurements.contains(name))
                m_keptMeasurements << name;
        }
    }
    const QStringList keys = viewTypes();
    const QStringList typeTexts = viewTypeTexts();
    const QStringList names = measurementNames();
    for (QDomNode child = carousel.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString key = child.firstChild().nodeValue();
        const int type = keys.indexOf(key);
        if (key != measurementsKey) {
            if (type >= 0)
                addView(typeTexts.value(type));
            continue;
        }
        QStringList texts;
        QList<int> indices;
        for (QDomElement meas = child.firstChildElement(QStringLiteral("meas")); !meas.isNull();
             meas = meas.nextSiblingElement(QStringLiteral("meas"))) {
            texts << meas.attribute(QStringLiteral("text"));
            // The first pass has put unknown names into the kept list, so a named measurement is
            // found here.
            indices << names.indexOf(meas.text());
        }
        if (type >= 0)
            addViewWithMeasurements(typeTexts.value(type), texts, indices);
    }
}

// carouselText uses this too, so whatever is written here also takes part in the check for unsaved
// work.
QDomElement CarouselDesigner::carouselElement(QDomDocument &document) const
{
    QDomElement carousel = document.createElement(QStringLiteral("carousel"));
    const QStringList keys = viewTypes();
    const QStringList values = viewTypeValues();
    const QStringList names = measurementNames();
    for (const CarouselView *view : m_views) {
        const int type = view->viewType();
        const QString key = keys.value(type);
        QDomElement element = document.createElement(QStringLiteral("type"));
        element.setAttribute(QStringLiteral("name"), values.value(type));
        // The key has to be the first child, ahead of the meas elements, because
        // readCarouselElement looks for it there.
        element.appendChild(document.createTextNode(key));
        if (key == measurementsKey) {
            QStringList texts;
            QList<int> indices;
            view->measurements(texts, indices);
            for (int i = 0; i < texts.size(); ++i) {
                QDomElement meas = document.createElement(QStringLiteral("meas"));
                meas.setAttribute(QStringLiteral("text"), texts.at(i));
                meas.appendChild(document.createTextNode(names.value(indices.at(i))));
                element.appendChild(meas);
            }
        }
        carousel.appendChild(element);
    }
    return carousel;
}

// Replaces the views shown by those of the file without asking. A missing file leaves an empty
// carousel and is not reported as an error.
void CarouselDesigner::loadCarousel()
{
    qCDebug(lcMimic450) << "loading carousel....";
    removeAllViews();
    // What was read is what the package holds, also when that is nothing.
    m_savedCarousel = carouselText();
    const QString path = mimicPath();
    QFile file(path);
    // Opened just to tell a file that cannot be opened, which is logged, from one that parseMimic
    // rejects, which is reported.
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcMimic450) << "mimic.xml file not found";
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
    // Taken from the views and not from the file, so a different layout of the XML does not count
    // as a change.
    m_savedCarousel = carouselText();
    qCDebug(lcMimic450) << "carousel loaded.";
    const QStringList kept = keptNames();
    emit setStatusMessage(kept.isEmpty()
            ? tr("Carousel loaded.")
            : tr("Carousel loaded. Kept as read, not offered by the relay: %1.").arg(kept.join(QStringLiteral(", "))));
    const QDomElement mimic = firstMimic(document);
    if (!mimic.isNull()) {
        // The document is stored along with the element, because the element belongs to it.
        m_keptDocument = document;
        m_kept = mimic;
    }
}

// Replaces the carousel in mimic.xml and keeps the rest of the mimic element. The base is the
// mimic element now in the file, else the one kept from the last read, else a new empty one.
void CarouselDesigner::setCarousel()
{
    qCDebug(lcMimic450) << "saving carousel...";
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
        // base may refer to nodes of current until they are copied below, so current is declared
        // outside this block.
        const QDomElement mimic = firstMimic(current);
        if (!mimic.isNull())
            base = mimic;
    }

    QDomDocument out;
    out.appendChild(
        out.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // Nodes belong to their document, so out gets a deep copy; removing the old carousel then
    // changes neither current nor m_kept.
    QDomElement root
        = base.isNull() ? out.createElement(QStringLiteral("mimic")) : out.importNode(base, true).toElement();
    // Each round starts at the first child again, because a removed element has no siblings to go
    // on from. Several old carousels are all removed this way.
    for (QDomElement old = root.firstChildElement(QStringLiteral("carousel")); !old.isNull();
         old = root.firstChildElement(QStringLiteral("carousel")))
        root.removeChild(old);
    root.appendChild(carouselElement(out));
    out.appendChild(root);

    QString error;
    if (!CheckedSave::write(path, out.toByteArray(1), &error)) {
        qCDebug(lcMimic450) << "error opening mimic.xml for saving";
        emit errorOccurred(tr("Cannot save carousel: %1").arg(error));
        return;
    }
    qCDebug(lcMimic450) << "carousel saved.";
    emit setStatusMessage(tr("Carousel saved."));
    // Reading back what was written renews m_savedCarousel, after which hasUnsavedWork is false.
    loadCarousel();
}

void CarouselDesigner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
