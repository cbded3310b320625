/*
 * Turns the frame times of a benchmark run into medians, 95th percentiles, maxima and ratios, and
 * puts them out as a text table, a JSON file and a single line. Small helpers pull one number out
 * of each frame and pass the list to summarize(), where all the statistics are made.
 * computeRatios() comes first, because printReport(), writeJson() and summaryLine() take its
 * result. The report itself is only read, so printing and writing each work out their summaries
 * from it again.
 */
#include "bench/BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Targets the game is held to.
constexpr double kFrameRatioTarget = 1.2;
constexpr double kThrowRatioTarget = 1.5;
constexpr double kStartupTargetSeconds = 3.0;
// A fraction of the median frame, not a time: with a 10 ms frame, input, physics and rules must
// stay below 0.3 ms.
constexpr double kLogicShareTarget = 0.03;

// The order of the rows in the printed table. writeJson() spells out its own list of phases, so a
// new phase has to be added in both places.
constexpr FramePhase kPhases[] = {FramePhase::Input,     FramePhase::SetUp, FramePhase::Objects,
                                  FramePhase::Shadows,   FramePhase::Particles, FramePhase::Hud,
                                  FramePhase::Rules,     FramePhase::Swap,  FramePhase::Physics,
                                  FramePhase::TimeTrial};

double phaseMs(const FrameTimes& frame, FramePhase phase)
{
    return frame.phaseMs[static_cast<int>(phase)];
}

// The parts are added within a frame before the median is taken, since medians do not add up. For
// input and physics times of (1, 5), (2, 1) and (6, 2) with no rules time, the sums 6, 3 and 8
// have the median 6, while the separate medians add up to 4.
double logicMs(const FrameTimes& frame)
{
    return phaseMs(frame, FramePhase::Input) + phaseMs(frame, FramePhase::Physics) + phaseMs(frame, FramePhase::Rules);
}

Summary summarizeFrames(const std::vector<FrameTimes>& frames, const std::function<double(const FrameTimes&)>& value)
{
    std::vector<double> values;
    values.reserve(frames.size());
    for (const FrameTimes& frame : frames)
        values.push_back(value(frame));
    return summarize(std::move(values));
}

Summary totals(const std::vector<FrameTimes>& frames)
{
    return summarizeFrames(frames, [](const FrameTimes& f) { return f.totalMs; });
}

Summary phase(const std::vector<FrameTimes>& frames, FramePhase p)
{
    return summarizeFrames(frames, [p](const FrameTimes& f) { return phaseMs(f, p); });
}

// Frames that contained at least one throw.
std::vector<FrameTimes> throwFrames(const BenchReport& report)
{
    std::vector<FrameTimes> frames;
    // Stops at the shorter of the two lists, so a frame without a throw count is left out and
    // neither list is read past its end.
    for (std::size_t i = 0; i < report.gameFrames.size() && i < report.throwsPerFrame.size(); ++i) {
        if (report.throwsPerFrame[i] > 0)
            frames.push_back(report.gameFrames[i]);
    }
    return frames;
}

// How much longer each throw frame took than the frame before it.
Summary throwExcess(const BenchReport& report)
{
    std::vector<double> excess;
    // Starts at 1 because the first frame has none before it; a throw there counts in
    // throwFrames() but not here. Times of 10, 16 and 17 ms with throws in the last two frames
    // give 6 and 1: the second is measured against another throw frame. A value is negative when
    // the throw frame was the quicker one.
    for (std::size_t i = 1; i < report.gameFrames.size() && i < report.throwsPerFrame.size(); ++i) {
        if (report.throwsPerFrame[i] > 0)
            excess.push_back(report.gameFrames[i].totalMs - report.gameFrames[i - 1].totalMs);
    }
    return summarize(std::move(excess));
}

// Counts snowballs rather than frames: per-frame counts of 0, 2 and 1 give 3, though only two
// frames had a throw.
int throwCount(const BenchReport& report)
{
    int count = 0;
    for (int n : report.throwsPerFrame)
        count += n;
    return count;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Returns the text with its quotes included, so callers must not add their own around it.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // Where char is signed, the bytes of non-ASCII UTF-8 text are negative; without the
            // cast they would pass as control characters and be escaped.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void writeSummary(FILE* out, const Summary& s)
{
    std::fprintf(out, "{\"median_ms\": %.3f, \"p95_ms\": %.3f, \"max_ms\": %.3f}", s.median, s.p95, s.max);
}

void writePhases(FILE* out, const std::vector<FrameTimes>& frames, std::initializer_list<FramePhase> phases)
{
    std::fprintf(out, "{");
    bool first = true;
    for (FramePhase p : phases) {
        // The comma goes in front of every entry but the first, as JSON allows none after the
        // last.
        std::fprintf(out, "%s\n      \"%s\": ", first ? "" : ",", framePhaseName(p));
        writeSummary(out, phase(frames, p));
        first = false;
    }
    std::fprintf(out, "\n    }");
}

void printRow(const char* name, const Summary& s)
{
    std::printf("  %-22s %9.3f %9.3f %9.3f\n", name, s.median, s.p95, s.max);
}

} // namespace

// Takes its own copy of the values, because sorting loses the frame order. Callers that are done
// with their list move it in.
Summary summarize(std::vector<double> values)
{
    Summary s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count has no middle value, so the two nearest are averaged: 1, 2, 4 and 9 give 3.
    s.median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    // The rank counts from 1, hence the subtraction below. Thirty values give 28.5, rounded up to
    // rank 29, which is index 28. The lower bound of 1 keeps the unsigned subtraction from
    // wrapping round.
    const std::size_t rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    s.p95 = values[std::max<std::size_t>(rank, 1) - 1];
    s.max = values.back();
    return s;
}

BenchRatios computeRatios(const BenchReport& report)
{
    BenchRatios r;
    const Summary game = totals(report.gameFrames);
    const Summary reference = totals(report.referenceFrames);
    // An empty list has a median of 0, so each division is guarded and a ratio that cannot be
    // formed stays at 0.
    if (reference.median > 0.0)
        r.frame = game.median / reference.median;
    const Summary throws = totals(throwFrames(report));
    // A median throw frame of 12 ms against a median game frame of 8 ms gives 1.5. The throw
    // frames are also part of the game median.
    if (throws.count > 0 && game.median > 0.0)
        r.throwFrame = throws.median / game.median;
    r.startup = report.startupSeconds;
    // The median of the per-frame sums over the median frame; the two medians may come from
    // different frames.
    if (game.median > 0.0)
        r.logicShare = summarizeFrames(report.gameFrames, logicMs).median / game.median;
    return r;
}

std::string summaryLine(const BenchRatios& r)
{
    // snprintf cuts the text at the size of the buffer instead of writing past it, so a longer
    // format needs a larger array.
    char line[160];
    std::snprintf(line, sizeof line, "frame_ratio=%.2f throw_ratio=%.2f startup_s=%.2f logic_share=%.2f", r.frame,
                  r.throwFrame, r.startup, r.logicShare);
    return line;
}

void printReport(const BenchReport& report, const BenchRatios& ratios, const std::string& jsonPath)
{
    const Summary game = totals(report.gameFrames);
    const Summary reference = totals(report.referenceFrames);
    const std::vector<FrameTimes> throwing = throwFrames(report);
    const Summary throws = totals(throwing);

    std::printf("kesto-bench (%s workload): %zu frames, %.1f s of game time; window %d x %d; %s\n",
                report.mode.c_str(), report.gameFrames.size(), report.gameTimeSeconds, report.width, report.height,
                report.renderer.c_str());
    std::printf("timing: %s\n", report.timing.c_str());
    std::printf("load average (1, 5, 15 min): %s at the start, %s at the end\n\n", report.loadBefore.c_str(),
                report.loadAfter.c_str());

    std::printf("  %-22s %9s %9s %9s   (ms)\n", "game", "median", "p95", "max");
    printRow("frame (whole pass)", game);
    for (FramePhase p : kPhases)
        printRow(framePhaseName(p), phase(report.gameFrames, p));
    printRow("input+physics+rules", summarizeFrames(report.gameFrames, logicMs));
    // front() must not be called on an empty list, so the row is dropped when there are no game
    // frames.
    if (!report.gameFrames.empty())
        std::printf("  %-22s %9.3f\n", "first frame", report.gameFrames.front().totalMs);

    std::printf("\n  %-22s %9s %9s %9s   (ms)\n", "reference scene", "median", "p95", "max");
    printRow("frame (whole pass)", reference);
    for (FramePhase p : {FramePhase::SetUp, FramePhase::Objects, FramePhase::Particles, FramePhase::Swap})
        printRow(framePhaseName(p), phase(report.referenceFrames, p));
    // The counts 165 and 10 are written out here and again in writeJson(); both must follow a
    // change to the reference scene.
    std::printf("  (%zu frames, interleaved with the game's; %d boxes and %d meshes of %d triangles, Lambert fill and line outline; %.0f particles)\n",
                report.referenceFrames.size(), 165, 10, report.referenceMeshTriangles, report.referenceParticles);

    std::printf("\nstart-up: %.3f s from process start to the first presented frame (%.3f s from main)\n",
                report.startupSeconds, report.startupFromMainSeconds);
    if (throws.count > 0) {
        // If the only throw was in the first frame, there is no excess to measure and both of its
        // numbers print as 0.
        const Summary excess = throwExcess(report);
        std::printf("throws: %d snowballs in %zu frames; those frames: median %.3f, p95 %.3f, max %.3f ms;\n"
                    "        longer than the frame before them by: median %.3f, max %.3f ms\n",
                    throwCount(report), throws.count, throws.median, throws.p95, throws.max, excess.median, excess.max);
    }
    else
        std::printf("throws: none in this run (throw_ratio is 0)\n");

    std::printf("\n  %-44s %7s %8s\n", "target", "value", "");
    // The verdict uses the unrounded ratio: 1.204 prints as 1.20 and is still MISSED. The limits
    // in these labels are plain text and have to be changed together with the constants.
    std::printf("  %-44s %7.2f %8s\n", "game median frame / reference <= 1.2", ratios.frame,
                verdict(ratios.frame <= kFrameRatioTarget));
    // Without throws the ratio is 0 and would pass, so the count is tested too and such a run
    // prints MISSED.
    std::printf("  %-44s %7.2f %8s\n", "throw frames (median) / median frame <= 1.5", ratios.throwFrame,
                verdict(throws.count > 0 && ratios.throwFrame <= kThrowRatioTarget));
    // This target and the next are strict, unlike the two above: a start-up of exactly 3 seconds
    // is MISSED.
    std::printf("  %-44s %7.2f %8s\n", "start-up s < 3", ratios.startup, verdict(ratios.startup < kStartupTargetSeconds));
    std::printf("  %-44s %7.2f %8s\n", "input+physics+rules / median frame < 0.03", ratios.logicShare,
                verdict(ratios.logicShare < kLogicShareTarget));
    if (report.exitStatus != 0)
        std::printf("\nthe game run ended with status %d\n", report.exitStatus);
    // An empty path means that no file was saved, and the line is left out.
    if (!jsonPath.empty())
        std::printf("\njson: %s\n", jsonPath.c_str());
}

// Writes the object piece by piece, so each format string opens or closes what its neighbours
// expect; moving one breaks the nesting. An existing file at the path is replaced.
bool writeJson(const BenchReport& report, const BenchRatios& ratios, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    const std::vector<FrameTimes> throwing = throwFrames(report);
    std::fprintf(out, "{\n  \"mode\": %s,\n  \"timing\": %s,\n  \"gl_finish_at_phase_ends\": %s,\n",
                 jsonString(report.mode).c_str(), jsonString(report.timing).c_str(), report.syncGl ? "true" : "false");
    std::fprintf(out, "  \"renderer\": %s,\n  \"window\": [%d, %d],\n", jsonString(report.renderer).c_str(),
                 report.width, report.height);
    std::fprintf(out, "  \"load_average_start\": %s,\n  \"load_average_end\": %s,\n",
                 jsonString(report.loadBefore).c_str(), jsonString(report.loadAfter).c_str());
    std::fprintf(out, "  \"game_time_s\": %.3f,\n  \"game\": {\n    \"frames\": %zu,\n    \"frame\": ",
                 report.gameTimeSeconds, report.gameFrames.size());
    writeSummary(out, totals(report.gameFrames));
    // Keeps the key present with 0.000 for a run without frames, where front() could not be
    // called.
    std::fprintf(out, ",\n    \"first_frame_ms\": %.3f,\n    \"phases\": ",
                 report.gameFrames.empty() ? 0.0 : report.gameFrames.front().totalMs);
    writePhases(out, report.gameFrames,
                {FramePhase::Input, FramePhase::SetUp, FramePhase::Objects, FramePhase::Shadows, FramePhase::Particles,
                 FramePhase::Hud, FramePhase::Rules, FramePhase::Swap, FramePhase::Physics, FramePhase::TimeTrial});
    std::fprintf(out, ",\n    \"input_physics_rules\": ");
    writeSummary(out, summarizeFrames(report.gameFrames, logicMs));
    std::fprintf(out, "\n  },\n  \"throws\": {\n    \"snowballs\": %d,\n    \"frames\": %zu,\n    \"frame\": ",
                 throwCount(report), throwing.size());
    writeSummary(out, totals(throwing));
    std::fprintf(out, ",\n    \"excess_over_previous_frame\": ");
    writeSummary(out, throwExcess(report));
    std::fprintf(out, "\n  },\n  \"reference\": {\n    \"frames\": %zu,\n    \"boxes\": 165,\n    \"meshes\": 10,\n"
                      "    \"mesh_triangles\": %d,\n    \"particles\": %.0f,\n    \"frame\": ",
                 report.referenceFrames.size(), report.referenceMeshTriangles, report.referenceParticles);
    writeSummary(out, totals(report.referenceFrames));
    std::fprintf(out, ",\n    \"phases\": ");
    writePhases(out, report.referenceFrames,
                {FramePhase::SetUp, FramePhase::Objects, FramePhase::Particles, FramePhase::Swap});
    // The raw times follow in run order, so that index i here and in throws_per_frame means the
    // same game frame.
    std::fprintf(out, "\n  },\n  \"game_frame_ms\": [");
    for (std::size_t i = 0; i < report.gameFrames.size(); ++i)
        std::fprintf(out, "%s%.3f", i == 0 ? "" : ", ", report.gameFrames[i].totalMs);
    std::fprintf(out, "],\n  \"throws_per_frame\": [");
    for (std::size_t i = 0; i < report.throwsPerFrame.size(); ++i)
        std::fprintf(out, "%s%d", i == 0 ? "" : ", ", report.throwsPerFrame[i]);
    std::fprintf(out, "],\n  \"reference_frame_ms\": [");
    for (std::size_t i = 0; i < report.referenceFrames.size(); ++i)
        std::fprintf(out, "%s%.3f", i == 0 ? "" : ", ", report.referenceFrames[i].totalMs);
    std::fprintf(out, "],\n  \"startup_s\": %.3f,\n  \"startup_from_main_s\": %.3f,\n", report.startupSeconds,
                 report.startupFromMainSeconds);
    // Four decimals, where the summary line has two: a logic share of 0.0149 would show there as
    // 0.01. The limits are written beside the values, so a reader of the file needs no copy of
    // them.
    std::fprintf(out,
                 "  \"frame_ratio\": %.4f,\n  \"throw_ratio\": %.4f,\n  \"logic_share\": %.4f,\n"
                 "  \"targets\": {\"frame_ratio_max\": %.2f, \"throw_ratio_max\": %.2f, \"startup_s_max\": %.2f, "
                 "\"logic_share_max\": %.2f},\n  \"game_exit_status\": %d\n}\n",
                 ratios.frame, ratios.throwFrame, ratios.logicShare, kFrameRatioTarget, kThrowRatioTarget,
                 kStartupTargetSeconds, kLogicShareTarget, report.exitStatus);
    // Buffered output may reach the disk only at this point, so a failure to close also counts as
    // a failure to write.
    return std::fclose(out) == 0;
}
