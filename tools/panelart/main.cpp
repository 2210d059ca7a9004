// panelart: makes the panel's layout description, background photograph and sprite images from
// the layout table, and composes previews of the finished panel.
//
//   panelart generate <dir>            write ui.json, bg.jpg, the sprites and resources.cmake
//   panelart preview <dir> <outdir>    write panel_preview_view.png and panel_preview_photo.png
//   panelart check                     only check the layout table
#include "Art.h"
#include "Preview.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
bool writeImage(const juce::Image& image, const juce::File& file, bool jpeg)
{
    // A FileOutputStream on an existing file continues at its end, so the old image has to be
    // deleted first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return false;
    if (jpeg)
    {
        juce::JPEGImageFormat format;
        format.setQuality(0.9f);
        return format.writeImageToStream(image, out);
    }
    juce::PNGImageFormat format;
    return format.writeImageToStream(image, out);
}

// Prints every problem to stderr, not just the first, so one run shows all that has to be
// corrected in the table.
bool layoutIsSound()
{
    const auto problems = art700::checkLayout700(art700::layout700());
    for (const auto& p : problems)
        std::cerr << "layout: " << p << "\n";
    return problems.isEmpty();
}

int generate(const juce::File& dir)
{
    // An unsound layout stops here, before the directory is created or any file is touched.
    if (!layoutIsSound())
        return 1;
    dir.createDirectory();
    const auto& layout = art700::layout700();
    juce::StringArray files;

    // The two false arguments select UTF-8 without a byte order mark, and the fixed "\n" keeps
    // line endings the same on every platform.
    if (!dir.getChildFile("ui.json").replaceWithText(art700::layoutJson(layout), false, false, "\n"))
        return 1;
    files.add("ui.json");

    if (!writeImage(art700::renderBackground(layout), dir.getChildFile("bg.jpg"), true))
        return 1;
    files.add("bg.jpg");

    // The map's keys have no extension, so it is added both to the file and to the list that goes
    // into resources.cmake.
    for (const auto& [name, image] : art700::renderSprites())
    {
        if (!writeImage(image, dir.getChildFile(name + ".png"), false))
            return 1;
        files.add(name + ".png");
    }

    juce::String cmake = "# Written by tools/panelart (panelart generate): the panel's layout description and images,\n"
                         "# embedded under the names ui_json, bg_jpg, knob_KF_png and so on.\n"
                         "set(kalvex_panel_art\n";
    // Paths are written relative to resources.cmake itself, so the directory can be moved as a
    // whole.
    for (const auto& f : files)
        cmake << "    ${CMAKE_CURRENT_LIST_DIR}/" << f << "\n";
    cmake << ")\n"
             "list(APPEND kalvex_panel_files ${kalvex_panel_art})\n"
             "# The resources are embedded again only when CMake runs, so redrawn artwork re-runs it.\n"
             "set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kalvex_panel_art})\n";
    // Written last, so a failure on an earlier file returns without replacing the list from a
    // previous run.
    if (!dir.getChildFile("resources.cmake").replaceWithText(cmake, false, false, "\n"))
        return 1;
    std::cout << "wrote " << files.size() << " files and resources.cmake to " << dir.getFullPathName() << "\n";
    return 0;
}

int preview(const juce::File& dir, const juce::File& outDir)
{
    outDir.createDirectory();
    const auto view = outDir.getChildFile("panel_preview_view.png");
    const auto photo = outDir.getChildFile("panel_preview_photo.png");
    // The second image is rendered only if the first was written. Both read the same directory, so
    // the second reuses the files that filesIn has already loaded.
    if (!writeImage(art700::renderPreview(dir, 1.0f), view, false)
        || !writeImage(art700::renderPreview(dir, 2.0f), photo, false))
        return 1;
    std::cout << view.getFullPathName() << "\n" << photo.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Keeps JUCE initialised until main returns, so it has to come before any drawing.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String mode = argc > 1 ? argv[1] : "";
    // Relative arguments are resolved against the working directory, and absolute paths are taken
    // as they are. It reads argv unchecked, so each call below follows an exact test of argc.
    const auto arg = [&](int i) { return juce::File::getCurrentWorkingDirectory().getChildFile(argv[i]); };
    if (mode == "generate" && argc == 3)
        return generate(arg(2));
    if (mode == "preview" && argc == 4)
        return preview(arg(2), arg(3));
    if (mode == "check" && argc == 2)
        return layoutIsSound() ? 0 : 1;
    std::cerr << "usage: panelart generate <dir> | preview <dir> <outdir> | check\n";
    // Exit code 2 means a wrong command line; 1 means that the work itself failed or the layout
    // has problems.
    return 2;
}
