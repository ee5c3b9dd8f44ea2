#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms/TDebugForm.h"
#include "runtime/Run_State.h"

namespace {

std::vector<std::string> Column(const QTableWidget &grid, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.rowCount(); ++row)
    cells.push_back(grid.item(row, column) ? grid.item(row, column)->text().toStdString() : "?");
  return cells;
}

// The form forwards its buttons to the debugger and shows what it holds: the watch rows
// and the empty last row that adds one, the labels and the enabled buttons.
TEST(DebugForm, ButtonsReachTheDebuggerAndTheGridShowsItsRows) {
  TDebugForm form;
  EXPECT_EQ(form.windowTitle(), "Debug Information");
  EXPECT_EQ(form.size(), QSize(220, 609));
  EXPECT_EQ(form.SpeedLabel.text(), "Speed: 0 fps");
  EXPECT_EQ(form.InstancesLabel.text(), "Instances: 0");
  EXPECT_FALSE(form.RunButton->isEnabled());
  EXPECT_FALSE(form.StepButton->isEnabled());
  EXPECT_EQ(form.PauseButton->toolTip(), "Pause the game");
  EXPECT_EQ(form.Grid.rowCount(), 1);

  std::vector<std::string> answers = {"1 + 1", "", "0.5"};
  std::vector<std::string> presets;
  form.AskExpression = [&](const std::string &preset, std::string &answer) {
    presets.push_back(preset);
    answer = answers.front();
    answers.erase(answers.begin());
    return true;
  };
  form.AddButton.click();
  EXPECT_EQ(Column(form.Grid, 0), (std::vector<std::string>{"1 + 1", ""}));
  EXPECT_EQ(Column(form.Grid, 1), (std::vector<std::string>{"2", ""}));
  form.Grid.setCurrentCell(1, 0);
  form.ChangeButton.click();  // the empty last row: an empty answer adds nothing
  EXPECT_EQ(form.Grid.rowCount(), 2);
  form.Grid.setCurrentCell(0, 0);
  form.ChangeButton.click();
  EXPECT_EQ(presets, (std::vector<std::string>{"", "", "1 + 1"}));
  EXPECT_EQ(Column(form.Grid, 1), (std::vector<std::string>{"0.50", ""}));

  form.Grid.setCurrentCell(1, 0);
  form.DeleteButton.click();  // the empty last row: nothing
  EXPECT_EQ(form.Grid.rowCount(), 2);
  form.DeleteAllButton.click();
  EXPECT_EQ(form.Grid.rowCount(), 1);

  // Pause while a game runs: run and step become available.
  RunState() = RunStateRecord();
  RunState().Running = true;
  form.PauseButton->trigger();
  EXPECT_TRUE(RunState().Paused);
  EXPECT_TRUE(form.RunButton->isEnabled());
  EXPECT_FALSE(form.PauseButton->isEnabled());
  EXPECT_TRUE(form.StepButton->isEnabled());
  RunState() = RunStateRecord();
}

}  // namespace
