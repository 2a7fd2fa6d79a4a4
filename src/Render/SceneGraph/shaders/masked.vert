#version 440
// A quad over a masked layer: both pictures share its texture coordinates.
layout(location = 0) in vec4 vertexPosition;
layout(location = 1) in vec2 vertexTexCoord;
layout(location = 0) out vec2 texCoord;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
void main()
{
    texCoord = vertexTexCoord;
    gl_Position = qt_Matrix * vertexPosition;
}
