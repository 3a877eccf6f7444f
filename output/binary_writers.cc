#include "output/binary_writers.h"

void writeLineDataFile(const TrackPlan& plan, ByteSink& sink) { (void)plan; (void)sink; }
void writeScenarioDataFile(const ScenarioRecord& record, ByteSink& sink) { (void)record; (void)sink; }
void writeTrackDataFile(const TrackGrid& grid, ByteSink& sink) { (void)grid; (void)sink; }
