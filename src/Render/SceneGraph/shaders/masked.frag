#version 440
// A masked layer: its picture shows only as far as the mask's alpha reaches.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D content;
layout(binding = 2) uniform sampler2D mask;
void main()
{
    fragColor = texture(content, qt_TexCoord0) * texture(mask, qt_TexCoord0).a * qt_Opacity;
}
