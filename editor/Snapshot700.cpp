/*
 * Checks the target path, renders the component, encodes it as PNG into a temporary file and swaps
 * that in. Each failure returns early with its reason and written still false, before the target
 * has been touched.
 */
#include "editor/Snapshot700.h"

juce::String SnapshotResult700::describe() const
{
    if (written)
        return "snapshot written to " + file.getFullPathName();
    return "snapshot not written to " + file.getFullPathName() + ": " + reason;
}

SnapshotResult700 writeSnapshot700(juce::Component& component, const juce::String& path, float scale)
{
    SnapshotResult700 result;
    if (path.trim().isEmpty())
    {
        result.reason = "no file name";
        return result;
    }
    result.file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    if (result.file.isDirectory())
    {
        result.reason = "it is a folder";
        return result;
    }
    if (!result.file.getParentDirectory().isDirectory())
    {
        result.reason = "its folder does not exist";
        return result;
    }

    // The scale multiplies the pixel size: 800 by 500 at scale 2 gives 1600 by 1000. A component
    // without an area gives an invalid image.
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, scale);
    if (!image.isValid())
    {
        result.reason = "nothing to draw";
        return result;
    }

    // An existing picture stays until the new one is completely written.
    juce::TemporaryFile temp(result.file);
    {
        // The inner scope closes the stream before the swap, since an open file cannot be replaced
        // on every system.
        juce::FileOutputStream out(temp.getFile(), 16384);
        if (!out.openedOk())
        {
            result.reason = "the folder cannot be written";
            return result;
        }
        juce::PNGImageFormat png;
        if (!png.writeImageToStream(image, out))
        {
            result.reason = "the image could not be encoded";
            return result;
        }
        // Buffered bytes may still fail to reach the disk after encoding succeeded; flushing first
        // makes the status show it.
        out.flush();
        if (out.getStatus().failed())
        {
            result.reason = out.getStatus().getErrorMessage();
            return result;
        }
    }
    if (!temp.overwriteTargetFileWithTemporary())
    {
        result.reason = "the file cannot be replaced";
        return result;
    }
    result.written = true;
    return result;
}
