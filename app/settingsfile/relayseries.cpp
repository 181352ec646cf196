/*
 * Picks the relay's series from two parameter values and lists how the editor actions should look
 * for it.
 */
#include "relayseries.h"

RelaySeries::Series RelaySeries::seriesOf(
    const std::optional<QString> &modelValidator, const QString &hardwareConfiguration)
{
    // The validator decides alone whenever it is present: even an empty value means the older
    // series, and the hardware configuration is not consulted.
    if (modelValidator)
        return *modelValidator == QLatin1String("1") ? Series450 : OlderSeries;
    return hardwareConfiguration.contains(QLatin1String(Series450Digits)) ? Series450 : OlderSeries;
}

QVector<RelaySeries::ActionState> RelaySeries::editorActions(Series series, bool hasLogicDetails)
{
    if (series == Series450) {
        // Both lists name the same seven actions, so applying one undoes what the other had shown
        // or hidden.
        return {
            {"actionMimic_editor", false, Disable},
            {"actionCarousel_Designer", false, Disable},
            {"action450_Mimic_Editor", true, Enable},
            {"action450_Carousel_Designer", true, Enable},
            {"actionHMI_View", true, KeepEnabling},
            {"actionLogic_Editor_2", true, Enable},
            {"actionLogic_Editor", hasLogicDetails, hasLogicDetails ? Enable : Disable},
        };
    }
    return {
        {"actionMimic_editor", true, Enable},
        {"actionCarousel_Designer", true, Enable},
        {"actionLogic_Editor", true, Enable},
        {"action450_Mimic_Editor", false, Disable},
        {"action450_Carousel_Designer", false, Disable},
        {"actionLogic_Editor_2", false, Disable},
        {"actionHMI_View", false, KeepEnabling},
    };
}
