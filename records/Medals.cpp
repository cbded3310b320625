#include "records/Medals.h"

#include <cmath>

#include "locale/Translation.h"
#include "records/RunClock.h"

namespace {

// The medals' distance from the author time, in percent of it: gold asks a run close to the
// maker's, silver a clean run, bronze a run that reached the hat with a few mistakes.
constexpr long kGoldPercent = 110;
constexpr long kSilverPercent = 125;
constexpr long kBronzePercent = 150;
// Medal times are whole tenths of a second (6 steps), rounded up: they read as a player says them.
constexpr long kMedalGrain = 6;

long slowerBy(long steps, long percent)
{
    const long scaled = (steps * percent + 99) / 100;
    return (scaled + kMedalGrain - 1) / kMedalGrain * kMedalGrain;
}

constexpr const char* kWords[] = {"-", "bronze", "silver", "gold", "author"};

// TRANSLATORS: the medals a finished run earns, shown after "Medal:" and in the level select.
constexpr const char* kNames[] = {translatable("none"), translatable("bronze"), translatable("silver"),
                                  translatable("gold"), translatable("author")};

} // namespace

int MedalTimes::offered() const
{
    if (!any())
        return 0;
    return author > 0 ? kMedalsPerLevel : kMedalsPerLevel - 1;
}

long MedalTimes::timeOf(Medal medal) const
{
    switch (medal) {
    case Medal::Bronze:
        return bronze;
    case Medal::Silver:
        return silver;
    case Medal::Gold:
        return gold;
    case Medal::Author:
        return author;
    case Medal::None:
        break;
    }
    return 0;
}

MedalTimes medalTimesFromAuthor(long authorSteps)
{
    MedalTimes times;
    if (authorSteps <= 0)
        return times;
    times.author = authorSteps;
    times.gold = slowerBy(authorSteps, kGoldPercent);
    times.silver = slowerBy(authorSteps, kSilverPercent);
    times.bronze = slowerBy(authorSteps, kBronzePercent);
    return times;
}

MedalTimes medalTimesOf(const MedalLine& line, long authorSteps, std::string& problem)
{
    problem.clear();
    if (line.line == 0)
        return medalTimesFromAuthor(authorSteps);
    const auto steps = [](float seconds) { return std::lround(static_cast<double>(seconds) * kStepsPerSecond); };
    MedalTimes times{steps(line.gold), steps(line.silver), steps(line.bronze), authorSteps};
    if (authorSteps > 0 && times.gold <= authorSteps) {
        problem = "GOLD " + clockText(times.gold) + " is not slower than the author time " + clockText(authorSteps) +
                  "; the medals follow the author time";
        return medalTimesFromAuthor(authorSteps);
    }
    return times;
}

Medal medalFor(long steps, const MedalTimes& times)
{
    Medal earned = Medal::None;
    for (Medal medal : {Medal::Bronze, Medal::Silver, Medal::Gold, Medal::Author}) {
        const long limit = times.timeOf(medal);
        if (limit > 0 && steps <= limit)
            earned = medal;
    }
    return earned;
}

Medal nextMedal(Medal medal, const MedalTimes& times)
{
    for (int above = static_cast<int>(medal) + 1; above <= static_cast<int>(Medal::Author); ++above) {
        if (times.timeOf(static_cast<Medal>(above)) > 0)
            return static_cast<Medal>(above);
    }
    return Medal::None;
}

const char* medalWord(Medal medal)
{
    return kWords[static_cast<int>(medal)];
}

bool medalFromWord(const std::string& word, Medal& medal)
{
    for (int i = 0; i <= static_cast<int>(Medal::Author); ++i) {
        if (word == kWords[i]) {
            medal = static_cast<Medal>(i);
            return true;
        }
    }
    return false;
}

const char* englishMedalName(Medal medal)
{
    return kNames[static_cast<int>(medal)];
}

std::string medalName(Medal medal)
{
    return tr(kNames[static_cast<int>(medal)]);
}
