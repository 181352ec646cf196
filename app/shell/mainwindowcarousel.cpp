// The main window's carousel designers: the 450 series' designer with its carousel.xml, and the older
// series' designer, which keeps its carousel in mimic.xml itself.

#include "mainwindow.h"

#include "mimic450/carousel450.h"
#include "mimic450/carouseldata.h"
#include "mimic450/carouseldesigner.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

namespace area {
struct Carousels;
}

// What both designers offer, from the relay's GUI description and texts.
template<> struct MainWindow::Steps<area::Carousels>
{
    struct Lists
    {
        QStringList types;
        QStringList typeValues;
        QStringList typeTexts;
        QStringList measurementNames;
        QStringList measurementTexts;
    };
    // Parallel lists: a view type or a measurement without a text of its own shows its name, so that
    // the designers, which translate between the lists by index, stay in step.
    static Lists lists(const MainWindow &mw)
    {
        Lists l;
        l.types = mw.m_guiDescription.carouselTypes();
        l.typeValues = mw.m_guiDescription.carouselTypeValues();
        for (int i = 0; i < l.types.size(); ++i) {
            const QString value = l.typeValues.value(i);
            const QString text = value.isEmpty() ? QString() : mw.m_paramDb.eventText(value);
            l.typeTexts << (text.isEmpty() ? l.types.at(i) : text);
        }
        l.measurementNames = mw.m_guiDescription.mimicViewItems();
        for (const QString &name : qAsConst(l.measurementNames)) {
            const QString text = mw.m_paramDb.nameOf(mw.m_paramDb.handleByName(name));
            l.measurementTexts << (text.isEmpty() ? name : text);
        }
        l.measurementNames.prepend(QStringLiteral("-"));
        l.measurementTexts.prepend(QStringLiteral("-"));
        return l;
    }
    // Writes carousel.xml from the 450-series designer and, when asked, sends it.
    static void save450Carousel(MainWindow &mw, QVector<CarouselData> data, bool send);
    // Reads the older designer's carousel from mimic.xml and shows the designer.
    static void showCarouselDesigner(MainWindow &mw);
};

void MainWindow::setupCarousels()
{
    m_dialogs.carousel450 = new Carousel450(this);
    connect(m_dialogs.carousel450, &Carousel450::saveRequested, this, [this](QVector<CarouselData> data, bool send) {
        Steps<area::Carousels>::save450Carousel(*this, std::move(data), send);
    });
    m_dialogs.carouselDesigner = new CarouselDesigner(this);
    m_dialogs.carouselDesigner->setWorkDirectory(workDirectory());
    connect(m_dialogs.carouselDesigner, &CarouselDesigner::setStatusMessage, this, &MainWindow::setStatusText);
    connect(m_dialogs.carouselDesigner, &CarouselDesigner::errorOccurred, this,
        [this](const QString &message) { showErrorMessage(message, MessageKind::Warning); });
    connect(m_dialogs.carouselDesigner, &CarouselDesigner::saveFailed, this, &MainWindow::reportSaveFailure);
    connect(m_ui->actionCarousel_Designer, &QAction::triggered, this,
        [this] { Steps<area::Carousels>::showCarouselDesigner(*this); });
}

void MainWindow::fillCarouselLists()
{
    const Steps<area::Carousels>::Lists l = Steps<area::Carousels>::lists(*this);
    setCarouselViewTypes(l.types);
    setCarouselViewTypeTexts(l.typeTexts);
    setCarouselMeasurementNames(l.measurementNames);
    setCarouselMeasurementTexts(l.measurementTexts);
}

void MainWindow::setCarouselDesignerLists()
{
    const Steps<area::Carousels>::Lists l = Steps<area::Carousels>::lists(*this);
    CarouselDesigner *d = m_dialogs.carouselDesigner;
    d->setMeasurementNames(l.measurementNames);
    d->setMeasurementTexts(l.measurementTexts);
    d->setViewTypes(l.types);
    d->setViewTypeValues(l.typeValues);
    d->setViewTypeTexts(l.typeTexts);
}

void MainWindow::load450Carousel()
{
    m_dialogs.carousel450->clear();
    m_dialogs.carousel450->markPackageWorkSaved();
    if (!m_settingsPackage->hasMember(CarouselFile::memberName()))
        return;
    QVector<CarouselData> data;
    QString error;
    if (!CarouselFile::read(m_settingsPackage->memberPath(CarouselFile::memberName()), &data, &error)) {
        showErrorMessage(tr("Could not load carousel. %1").arg(error), MessageKind::Warning);
        return;
    }
    m_dialogs.carousel450->loadCarousel(data);
    m_dialogs.carousel450->markPackageWorkSaved();
}

void MainWindow::Steps<area::Carousels>::save450Carousel(MainWindow &mw, QVector<CarouselData> data, bool send)
{
    QString path = workDirectory() + QLatin1Char('/') + CarouselFile::memberName();
    QString error;
    // A carousel the member holds already stays as it is, to the byte: a save with nothing changed
    // rewrites nothing.
    QVector<CarouselData> held;
    const bool unchanged = mw.m_settingsPackage->hasMember(CarouselFile::memberName())
        && CarouselFile::read(mw.m_settingsPackage->memberPath(CarouselFile::memberName()), &held, &error)
        && CarouselFile::serialise(held) == CarouselFile::serialise(data);
    if (unchanged) {
        path = mw.m_settingsPackage->memberPath(CarouselFile::memberName());
    } else if (!CarouselFile::write(path, data, &error)) {
        // Nothing is sent unless the file the relay gets is the one just written.
        mw.reportSaveFailure(tr("Could not save carousel: %1").arg(error));
        return;
    } else {
        PackageMembers::removeOtherSpellings(workDirectory(), path);
    }
    mw.m_dialogs.carousel450->markPackageWorkSaved();
    mw.setStatusText(tr("Carousel saved."));
    if (send)
        mw.updateMimic(path);
}

void MainWindow::Steps<area::Carousels>::showCarouselDesigner(MainWindow &mw)
{
    mw.m_dialogs.carouselDesigner->loadCarousel();
    mw.m_dialogs.carouselDesigner->show();
    mw.m_dialogs.carouselDesigner->raise();
}
