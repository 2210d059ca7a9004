// Showing the user folder starts the opener with the path as its one argument: nothing in the
// path reaches a shell.
#include "editor/RevealFolder700.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

namespace
{
TEST(RevealFolder, ThePathIsOneArgumentAndNeverAShellCommand)
{
    const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getNonexistentChildFile("kalvex_reveal", "", false);
    ASSERT_TRUE(dir.createDirectory());
    const auto record = dir.getChildFile("args.txt");
    const auto pwned = dir.getChildFile("pwned");
    const auto opener = dir.getChildFile("opener.sh");
    // A stand-in for xdg-open that writes each argument it receives on a line of its own, and
    // moves the list into place only when it is complete.
    const auto partial = record.getFullPathName() + ".part";
    ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + partial
                                       + "\"\nmv \"" + partial + "\" \"" + record.getFullPathName() + "\"\n",
                                       false, false, "\n"));
    ASSERT_TRUE(opener.setExecutePermission(true));

    // Were the path ever given to a shell, one of these would create "pwned" in the working folder.
    const auto folder = dir.getChildFile("My Presets; touch pwned $(touch pwned) `touch pwned` & touch pwned");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    dir.setAsCurrentWorkingDirectory();
    const bool started = revealFolder700(folder, opener.getFullPathName().toRawUTF8());
    previous.setAsCurrentWorkingDirectory();
    ASSERT_TRUE(started);

    for (int i = 0; i < 500 && !record.existsAsFile(); ++i)
        juce::Thread::sleep(10);
    juce::StringArray lines;
    lines.addLines(record.loadFileAsString());
    lines.removeEmptyStrings(false);
    ASSERT_EQ(lines.size(), 1) << record.loadFileAsString();
    EXPECT_EQ(lines[0], folder.getFullPathName());
    EXPECT_FALSE(pwned.exists()) << "nothing in the path was run";
    dir.deleteRecursively();
}

int threadsOfThisProcess()
{
    return juce::File("/proc/self/task").getNumberOfChildFiles(juce::File::findDirectories);
}

// An opener that takes its time (a file browser that is slow to come up): the call returns at
// once, and nothing of this process, no thread, waits for the opener. A host may unload the
// plug-in meanwhile, so nothing of the plug-in's code may still be running for it.
TEST(RevealFolder, ReturnsAtOnceAndLeavesNothingWaiting)
{
    const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getNonexistentChildFile("kalvex_reveal_slow", "", false);
    ASSERT_TRUE(dir.createDirectory());
    const auto done = dir.getChildFile("done");
    const auto opener = dir.getChildFile("slow-opener.sh");
    ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\nsleep 2\ntouch \"" + done.getFullPathName() + "\"\n", false, false, "\n"));
    ASSERT_TRUE(opener.setExecutePermission(true));

    const int threadsBefore = threadsOfThisProcess();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE(revealFolder700(dir, opener.getFullPathName().toRawUTF8()));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    EXPECT_FALSE(done.exists()) << "the opener is still at work";
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore) << "no thread waits for the opener";

    for (int i = 0; i < 500 && !done.exists(); ++i)
        juce::Thread::sleep(10);
    EXPECT_TRUE(done.exists()) << "the opener ran to its end on its own";
    dir.deleteRecursively();
}

// An opener that is there but cannot be run is a failure too.
TEST(RevealFolder, AnOpenerThatCannotRunIsReported)
{
    const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getNonexistentChildFile("kalvex_reveal_bad", "", false);
    ASSERT_TRUE(dir.createDirectory());
    const auto notExecutable = dir.getChildFile("opener.sh");
    ASSERT_TRUE(notExecutable.replaceWithText("#!/bin/sh\n"));
    EXPECT_FALSE(revealFolder700(dir, notExecutable.getFullPathName().toRawUTF8()));
    const auto badInterpreter = dir.getChildFile("broken.sh");
    ASSERT_TRUE(badInterpreter.replaceWithText("#!/no/such/interpreter\n"));
    ASSERT_TRUE(badInterpreter.setExecutePermission(true));
    EXPECT_FALSE(revealFolder700(dir, badInterpreter.getFullPathName().toRawUTF8()));
    dir.deleteRecursively();
}

TEST(RevealFolder, AMissingOpenerIsReported)
{
    EXPECT_FALSE(revealFolder700(juce::File::getSpecialLocation(juce::File::tempDirectory), "kalvex-no-such-opener"));
}
} // namespace

#endif
