#version 440
// The content shows only as far as the mask's alpha reaches.
layout(location = 0) in vec2 texCoord;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D content;
layout(binding = 2) uniform sampler2D mask;
void main()
{
    fragColor = texture(content, texCoord) * texture(mask, texCoord).a * qt_Opacity;
}
