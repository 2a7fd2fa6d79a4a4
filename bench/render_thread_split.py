#!/usr/bin/env python3
"""Splits a perf record of the scene-graph render thread (bench/scene_cpu.sh
with KIVO_SCENE_PERF) by who spends the time: Qt (the scene-graph renderer
and its OpenGL backend), Mesa (llvmpipe's draw setup and texture uploads,
LLVM compiling shaders, the flush inside the buffer swap) and the
presentation copy to the X server.

Each sample goes to the innermost library of its call chain that is not
the C library, the kernel or the GL dispatch shims (a memcpy counts for
whoever called it). Mesa's driver ships without symbols, so its time is
told apart only by whether the buffer swap is on the stack.

Usage: bench/render_thread_split.py perf.data
"""
import collections
import re
import subprocess
import sys

NEUTRAL = ('inlined', 'kernel.kallsyms', 'libc.so', 'libstdc++', 'ld-linux', 'libgcc',
           'libGLdispatch', 'libglapi', 'libGLX.so')


def samples(path):
    text = subprocess.run(['perf', 'script', '-i', path, '-F', 'ip,sym,dso'],
                          capture_output=True, text=True, check=True).stdout
    for block in text.split('\n\n'):
        frames = []
        for line in block.splitlines():
            found = re.search(r'\(([^()]*)\)\s*$', line)
            if found:
                frames.append(found.group(1))
        if frames:
            yield frames


def kind(frames):
    owner = next((d for d in frames if not any(n in d for n in NEUTRAL)), 'libc')
    in_swap = any('libGLX_mesa' in d for d in frames)
    if any(k in owner for k in ('libX11', 'libxcb', 'libXext')):
        return 'presentation: the copy to the X server (libX11, xcb)'
    if 'libGLX_mesa' in owner or 'glx-integration' in owner:
        return 'presentation: GLX swap'
    if 'libLLVM' in owner:
        return 'Mesa: LLVM compiling shaders'
    if 'swrast' in owner or 'gallium' in owner or owner.endswith('.map'):
        return 'Mesa: llvmpipe flush in the swap' if in_swap else 'Mesa: llvmpipe draws and uploads'
    if 'libQt6Quick' in owner:
        return 'Qt: scene-graph renderer'
    if 'libQt6Gui' in owner:
        return 'Qt: RHI OpenGL backend'
    if 'libQt6' in owner:
        return 'Qt: other'
    return 'other: ' + owner.rsplit('/', 1)[-1]


def main():
    counts = collections.Counter(kind(frames) for frames in samples(sys.argv[1]))
    total = sum(counts.values())
    print('| Share | Where |')
    print('|---|---|')
    for name, count in counts.most_common():
        print(f'| {100 * count / total:.1f} % | {name} |')
    print(f'({total} samples)')


if __name__ == '__main__':
    main()
