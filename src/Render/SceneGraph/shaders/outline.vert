#version 440
// One band of an outline's picture, in the layer's own coordinates, with
// the edges it lists: the fragment shader works out each pixel there.
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec3 band;
layout(location = 0) out vec2 position;
layout(location = 1) out vec3 listed;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelsPerUnit;
    float halfWidth;
    float evenOdd;
    vec4 fillColor;
    vec4 strokeColor;
    vec4 edges[192];
};
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    position = vertex.xy;
    listed = band;
    gl_Position = qt_Matrix * vertex;
}
