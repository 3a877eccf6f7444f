#include "compiler/compiler.h"

#include "base/windows1252.h"
#include "compiler/line_compiler.h"
#include "compiler/runtime_failure.h"
#include "compiler/train_compiler.h"

void memorizza_dati(ScenarioState& state, DescriptionSource& line, DescriptionSource& train) {
  routeNameOf(state.record) = state.routeName;
  trainNameOf(state.record) = state.trainName;
  // The one failure handler of the compiler: any runtime failure in either
  // file becomes fault 25, and both description files go.
  DescriptionSource* reading = &line;
  try {
    int32_t nextBoardEntry = kFirstBoardEntry;
    if (!compileLineFile(state, line, nextBoardEntry)) return;
    reading = &train;
    compileTrainFile(state, train, nextBoardEntry);
  } catch (const RuntimeFailure& failure) {
    line.remove();
    train.remove();
    recordFault(state, 25, false, 0, reading->displayName(), FieldMark{failure.line, failure.column},
                decodeWindows1252(failure.lineText), decodeWindows1252(failure.what()));
  }
}
