#!/usr/bin/env python3
# Prints a shell command that compiles a file the way the build compiles the
# first source whose path contains the given fragment (its flags, defines and
# include folders), without the output, dependency and precompiled-header
# options. Append the file to check, e.g. "-fsyntax-only planted.cpp". In a
# unity build a layer's sources are compiled in batches, so a batch of the
# layer the fragment names (its last folder) stands for them.
#   compile_command.py <compile_commands.json> <path fragment>
import json
import shlex
import sys

path, fragment = sys.argv[1:3]
batch = "/kivo_" + fragment.strip("/").split("/")[-1] + ".dir/Unity/"
for entry in json.load(open(path)):
    if (fragment in entry["file"] and entry["file"].endswith(".cpp")) or batch in entry["file"]:
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        keep, skip = [], False
        for arg in args:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-c", "-MF", "-MT", "-include"):
                skip = True
                continue
            if arg.startswith(("-Winvalid-pch", "-MD")) or arg == entry["file"]:
                continue
            keep.append(arg)
        print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(keep))
        break
