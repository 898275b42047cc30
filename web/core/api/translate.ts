import { ApiError } from './ApiError';

const SERVICE_MESSAGES: Readonly<Record<string, string>> = {
  'Exam is not currently ongoing': 'Ca thi hiện chưa diễn ra.',
  'Retakes are not allowed for this exam': 'Bài thi này không cho phép thi lại.',
  'Already have an in-progress attempt': 'Bạn đang có một lượt thi chưa nộp.',
  'Attempt already submitted': 'Lượt thi đã được nộp.',
  'Attempt not in progress': 'Lượt thi không còn đang diễn ra.',
  'Attempt not found': 'Không tìm thấy lượt thi.',
  'No attempt found': 'Bạn chưa có lượt thi nào.',
  'Not your attempt': 'Đây không phải lượt thi của bạn.',
  'Schedule not found': 'Không tìm thấy ca thi.',
  'Test not found': 'Không tìm thấy đề thi.',
  'Student not found': 'Không tìm thấy học viên.',
  'Grant not found': 'Học viên này không còn lượt cấp thêm nào.',
  'Assigned class, course or student not found':
    'Không tìm thấy lớp, khoá học hoặc học viên được giao.',
  'Schedule belongs to a lecture quiz':
    'Lịch thi này thuộc một bài kiểm tra trong bài giảng, không xoá riêng được.',
  'Question not found': 'Không tìm thấy câu hỏi.',
  'Review not found': 'Không tìm thấy yêu cầu phúc khảo.',
  'Request already handled': 'Yêu cầu này đã được xử lý bởi người khác.',
  'A review request already exists for this attempt': 'Lượt thi này đã có yêu cầu phúc khảo.',
  'Only submitted attempts can be reviewed': 'Chỉ có thể phúc khảo lượt thi đã nộp.',
  'Attempt is still in progress': 'Học viên chưa nộp bài, chưa thể chấm điểm.',
  'Only essay questions are graded by hand': 'Chỉ câu tự luận mới được chấm tay.',
  'You are not enrolled in this course': 'Bạn chưa đăng ký khoá học này.',
  'Student already has an active enrollment for this resource': 'Bạn đã đăng ký khoá học này rồi.',
  'Course has not started yet': 'Khoá học chưa bắt đầu.',
  'Course access has expired': 'Khoá học đã hết hạn truy cập.',
  'Course access is no longer valid': 'Khoá học không còn hiệu lực.',
  'Course is not published': 'Khoá học đang tạm đóng. Bạn học tiếp được khi giảng viên mở lại.',
  'Course no longer exists': 'Khoá học này không còn nữa.',
  'Cannot build access code: org or student code is missing':
    'Không tạo được mã: tổ chức hoặc học viên chưa có mã định danh.',
  'Cannot build access code: resource sku is missing':
    'Không tạo được mã: nội dung này chưa có mã SKU.',
  'Access code not found': 'Mã không tồn tại. Vui lòng kiểm tra lại từng ký tự.',
  'Access code is not assigned to you': 'Mã này được cấp cho học viên khác.',
  'Access code has expired': 'Mã đã hết hạn.',
  'Access code is activated': 'Mã đã được kích hoạt.',
  'Access code is expired': 'Mã đã hết hạn.',
  'Access code is revoked': 'Mã đã bị thu hồi.',
  'Report config not found': 'Không tìm thấy cấu hình báo cáo.',
  'Class not found': 'Không tìm thấy lớp.',
  'Class code already exists': 'Mã lớp đã tồn tại.',
  'End date must be after start date': 'Ngày kết thúc phải sau ngày bắt đầu.',
  'Student is already in this class': 'Học viên đã có trong lớp.',
  'Student is not in this class': 'Học viên không còn trong lớp.',
  'Content not found': 'Không tìm thấy nội dung.',
  'Content is already in this class': 'Nội dung đã có trong lớp.',
  'Content is not in this class': 'Nội dung không còn trong lớp.',
  'courseId is required when scope is course': 'Chọn khoá học cho phạm vi khoá học.',
  'scheduleId is required when scope is schedule': 'Thiếu lịch thi cho phạm vi lịch thi.',
  'Missing organization context': 'Thiếu ngữ cảnh tổ chức.',
  'Organization not found': 'Không tìm thấy tổ chức.',
  'Member not found': 'Không tìm thấy thành viên này trong tổ chức.',
  'User is already a member of this organization': 'Tài khoản này đã là thành viên của tổ chức.',
  'Only active or approved accounts can join an organization':
    'Chỉ thêm được tài khoản đang hoạt động hoặc đã được duyệt.',
  'The owner cannot be changed or removed here; assign another owner first':
    'Không thể sửa hoặc gỡ chủ sở hữu tại đây; hãy gán chủ sở hữu khác trước.',
  'You cannot change your own membership': 'Bạn không thể thay đổi tư cách của chính mình.',
  'Slug already exists': 'Mã tổ chức này đã được dùng.',
  'Only the organization owner may do this': 'Chỉ chủ sở hữu tổ chức mới làm được việc này.',
  'Account request not found': 'Không tìm thấy yêu cầu này; có thể nó đã được xử lý.',
  'Import not found': 'Không tìm thấy lần nhập này.',
  'This import has no error report': 'Lần nhập này không có báo cáo lỗi.',
  'A multipart form is required': 'Không gửi được file import.',
  'The form has no file part': 'Chưa chọn file để nhập.',
  'File is too large': 'File quá lớn.',
  'User not found': 'Không tìm thấy người dùng.',
  'Email already registered': 'Email này đã được đăng ký.',
  'You cannot change your own account':
    'Bạn không thể tự đổi loại hoặc trạng thái tài khoản của mình.',
  'The last platform administrator cannot be removed':
    'Không thể bỏ quyền của quản trị viên nền tảng cuối cùng.',
  'Platform administrator accounts cannot be locked or deleted':
    'Không thể khoá hoặc xoá tài khoản quản trị viên nền tảng.',
  'Account is not awaiting approval': 'Tài khoản này không còn chờ duyệt.',
  'Account is not suspended': 'Tài khoản này không bị khoá.',
  'Enrollment not found': 'Không tìm thấy ghi danh này.',
  'Enrollment is already revoked': 'Ghi danh này đã được thu hồi.',
  'Session is no longer active': 'Phiên đăng nhập này đã kết thúc.',
};

/** The Vietnamese text of a known service message (exact, case-sensitive match), else the text. */
export function translateServiceMessage(text: string): string {
  return Object.hasOwn(SERVICE_MESSAGES, text) ? (SERVICE_MESSAGES[text] as string) : text;
}

/** What a screen shows for a failure: the translated service message, else its own fallback. */
export function errorMessage(error: unknown, fallback: string): string {
  return error instanceof ApiError ? translateServiceMessage(error.message) : fallback;
}
